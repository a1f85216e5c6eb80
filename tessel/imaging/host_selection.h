#pragma once
// Selects a host surface into its painter for one drawing call and releases it
// afterwards, unless the caller had already selected it.

#include "tessel/imaging/c32bppdib.h"

namespace tessel::imaging {

class HostSelection {
public:
    explicit HostSelection(c32bppDIB& host) : host_(host), selectedHere_(!host.isDCLoaded()) {}
    ~HostSelection()
    {
        if (selectedHere_) host_.LoadDIBinDC(false);
    }
    HostSelection(const HostSelection&) = delete;
    HostSelection& operator=(const HostSelection&) = delete;
    QPainter* painter() { return host_.LoadDIBinDC(true); }

private:
    c32bppDIB& host_;
    bool selectedHere_;
};

}  // namespace tessel::imaging

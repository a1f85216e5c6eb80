#pragma once
// The hourglass cursor for the length of a scope; nothing without a GUI application.

namespace ostra::edit {

class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool active_ = false;
};

}  // namespace ostra::edit

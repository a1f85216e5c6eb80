#pragma once
// Process list from /proc: each process's comm, or the base name of its argv[0]
// when comm is cut at 15 characters; zombies are skipped.

#include "platform/process_list.h"

namespace platform {

class ProcProcessList : public ProcessList {
public:
    std::vector<ProcessEntry> snapshot() const override;
};

}  // namespace platform

#pragma once
// The fuzz entry points show no messages: what a reader would tell the user is
// no part of what they check.

#include "ostra/formats/core/message_sink.h"

namespace fuzz {

class QuietSink : public ostra::MessageSink {
public:
    void show(const std::string&, ostra::MessageKind) override {}
};

}  // namespace fuzz

#pragma once
// A MessageSink that keeps what the code under test showed.

#include <string>
#include <vector>

#include "ostra/formats/core/message_sink.h"

namespace ostratest {

struct RecordedMessage {
    std::string text;
    ostra::MessageKind kind;
    bool operator==(const RecordedMessage&) const = default;
};

class RecordingSink : public ostra::MessageSink {
public:
    void show(const std::string& text, ostra::MessageKind kind) override { messages.push_back({text, kind}); }
    std::vector<RecordedMessage> messages;
};

}  // namespace ostratest

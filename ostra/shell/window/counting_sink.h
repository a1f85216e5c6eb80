#pragma once
// Passes the file layer's messages on and counts them, so that a caller can tell
// whether a failure has already been explained to the user.

#include "ostra/formats/core/message_sink.h"

namespace ostra::shell {

class CountingSink : public MessageSink {
public:
    explicit CountingSink(MessageSink& inner) : inner_(inner) {}
    void show(const std::string& text, MessageKind kind) override
    {
        ++shown_;
        inner_.show(text, kind);
    }
    int shown() const { return shown_; }

private:
    MessageSink& inner_;
    int shown_ = 0;
};

}  // namespace ostra::shell

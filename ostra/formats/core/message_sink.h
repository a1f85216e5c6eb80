#pragma once
// How the file layer tells the user something: the shell binds it to its
// prompter, tests record the texts.

#include <string>

namespace ostra {

enum class MessageKind { Plain, Information, Warning, Error };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const std::string& text, MessageKind kind) = 0;
};

}  // namespace ostra

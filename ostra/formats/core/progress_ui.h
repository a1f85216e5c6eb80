#pragma once
// A progress window as the file layer sees it.

#include <functional>
#include <memory>
#include <string>

namespace ostra {

class ProgressUi {
public:
    virtual ~ProgressUi() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void addProgress(int delta) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// Makes a window for (mode, caption); may give none, which means "work without
// a window", never an error.
using ProgressFactory = std::function<std::unique_ptr<ProgressUi>(int mode, const std::string& caption)>;

}  // namespace ostra

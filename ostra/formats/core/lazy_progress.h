#pragma once
// A progress window created only when it is first shown: objects that own one
// can exist where no window may be made (no application object, plain tests).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ostra/formats/core/progress_ui.h"

namespace ostra {

class LazyProgress : public ProgressUi {
public:
    // An empty factory, or one that gives no window, means working without one.
    LazyProgress(ProgressFactory factory, int mode, std::string caption);

    void setCaption(const std::string& caption) override;
    void setRange(int minimum, int maximum) override;
    void setProgress(int value) override;
    void addProgress(int delta) override;
    // Creates the window at the first call and replays what was set before, in order.
    void show() override;
    void hide() override;

    bool hasWindow() const { return window_ != nullptr; }

private:
    void apply(std::function<void(ProgressUi&)> step);

    ProgressFactory factory_;
    int mode_;
    std::string caption_;
    bool created_ = false;
    std::unique_ptr<ProgressUi> window_;
    std::vector<std::function<void(ProgressUi&)>> pending_;
};

}  // namespace ostra

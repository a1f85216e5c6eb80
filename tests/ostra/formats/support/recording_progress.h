#pragma once
// A ProgressUi that writes every call into a log, for checking what a window is told.

#include <string>
#include <vector>

#include "ostra/formats/core/progress_ui.h"

namespace ostratest {

// Entries: "caption C", "range A..B", "progress V", "add D", "show", "hide".
class RecordingProgress : public ostra::ProgressUi {
public:
    explicit RecordingProgress(std::vector<std::string>& log) : log_(log) {}
    void setCaption(const std::string& caption) override;
    void setRange(int minimum, int maximum) override;
    void setProgress(int value) override;
    void addProgress(int delta) override;
    void show() override;
    void hide() override;

private:
    std::vector<std::string>& log_;
};

}  // namespace ostratest

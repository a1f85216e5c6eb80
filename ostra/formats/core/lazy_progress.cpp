/*
 * Stands in for a progress window until show() first asks for one. Range and progress calls made
 * earlier are queued as functions and run on the new window in their original order.
 */
#include "ostra/formats/core/lazy_progress.h"

namespace ostra {

LazyProgress::LazyProgress(ProgressFactory factory, int mode, std::string caption)
    : factory_(std::move(factory)), mode_(mode), caption_(std::move(caption))
{
}

void LazyProgress::apply(std::function<void(ProgressUi&)> step)
{
    // After a creation that gave no window nothing would ever replay the queue, so steps are
    // dropped.
    if (window_) step(*window_);
    else if (!created_) pending_.push_back(std::move(step));
}

void LazyProgress::setCaption(const std::string& caption)
{
    // The caption is not queued: the factory receives the latest one.
    caption_ = caption;
    if (window_) window_->setCaption(caption);
}

void LazyProgress::setRange(int minimum, int maximum)
{
    apply([=](ProgressUi& ui) { ui.setRange(minimum, maximum); });
}

void LazyProgress::setProgress(int value)
{
    apply([=](ProgressUi& ui) { ui.setProgress(value); });
}

void LazyProgress::addProgress(int delta)
{
    apply([=](ProgressUi& ui) { ui.addProgress(delta); });
}

void LazyProgress::show()
{
    if (!created_) {
        created_ = true;
        if (factory_) window_ = factory_(mode_, caption_);
        if (window_)
            for (auto& step : pending_) step(*window_);
        pending_.clear();
    }
    if (window_) window_->show();
}

void LazyProgress::hide()
{
    if (window_) window_->hide();
}

}  // namespace ostra

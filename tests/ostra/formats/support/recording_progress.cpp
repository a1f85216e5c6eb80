/*
 * Turns each progress call into one text entry appended to the caller's vector, which must outlive
 * this object, so the entries keep the order of the calls and their unaltered arguments.
 */
#include "ostra/formats/support/recording_progress.h"

namespace ostratest {

void RecordingProgress::setCaption(const std::string& caption) { log_.push_back("caption " + caption); }

void RecordingProgress::setRange(int minimum, int maximum)
{
    log_.push_back("range " + std::to_string(minimum) + ".." + std::to_string(maximum));
}

void RecordingProgress::setProgress(int value) { log_.push_back("progress " + std::to_string(value)); }
void RecordingProgress::addProgress(int delta) { log_.push_back("add " + std::to_string(delta)); }
void RecordingProgress::show() { log_.push_back("show"); }
void RecordingProgress::hide() { log_.push_back("hide"); }

}  // namespace ostratest

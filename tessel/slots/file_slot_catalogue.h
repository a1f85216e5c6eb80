#pragma once
// The slot lists from the kind folders, the preview and avatar of the chosen set,
// and the kind folder in the file browser: one set of code for all 17 slots, driven
// by the slot table.

#include "tessel/slots/slot_catalogue.h"

#include <QString>

namespace tessel {

class Form1;
class PictureBox;

class FileSlotCatalogue : public SlotCatalogue {
public:
    explicit FileSlotCatalogue(Form1& form) : form_(form) {}

    void RE(int n) override;
    void FO(int n) override;
    void choose(int n) override;

private:
    // The path of the chosen set's file: kind folder, item, then the suffix.
    QString setPath(int n, const QString& item, const QString& suffix) const;
    void drawPreviews(int n, const QString& item);
    void showAvatar(int n, const QString& item);
    bool draw(PictureBox& box, const QString& path, int W, int H);

    Form1& form_;
};

}  // namespace tessel

#pragma once
// "Colorizer": HSV or RGB offsets on scroll bars, previewed on a surface of its
// own that takes over the target's selection. The caller reads the positions
// after "Accept" and applies them to the target.

#include <QDialog>

class QLabel;
class QRadioButton;
class QScrollBar;

namespace platform {
class Prompter;
class ClipboardPort;
}  // namespace platform

namespace ostra::edit {

class TImageEd;
class TImageEdWidget;

class TfrmColorizer : public QDialog {
    Q_OBJECT
public:
    TfrmColorizer(const TImageEd& target, platform::Prompter& prompter, platform::ClipboardPort& clipboard,
                  bool tahomaInstalled, QWidget* parent = nullptr);

    QRadioButton* rd_HSV;
    QRadioButton* rd_RGB;
    QScrollBar* sc_Hue;
    QScrollBar* sc_Saturation;
    QScrollBar* sc_Value;
    QScrollBar* sc_Red;
    QScrollBar* sc_Green;
    QScrollBar* sc_Blue;
    QLabel* lbl_Hue;
    QLabel* lbl_Saturation;
    QLabel* lbl_Value;
    QLabel* lbl_Red;
    QLabel* lbl_Green;
    QLabel* lbl_Blue;
    TImageEdWidget* ImageEd1;

    TImageEd& preview();

public slots:
    void hsvChanged();
    void rgbChanged();
    void chooseHsv();
    void chooseRgb();

private:
    void enableGroups(bool hsv);
    // The preview back to its snapshot, then the HSV or the RGB offsets applied.
    void reapply(bool hsv);
    QList<QWidget*> hsvWidgets_;
    QList<QWidget*> rgbWidgets_;
};

}  // namespace ostra::edit

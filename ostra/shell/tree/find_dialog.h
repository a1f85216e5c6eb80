#pragma once
// The modeless Find dialog of the sub-file tree: text, Match case, Up/Down.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ostra::shell {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);
    QLineEdit* textEdit() const { return text_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QRadioButton* downButton() const { return down_; }
    QRadioButton* upButton() const { return up_; }

signals:
    void findNext(const QString& text, bool matchCase, bool down);

private:
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QRadioButton* down_;
};

}  // namespace ostra::shell

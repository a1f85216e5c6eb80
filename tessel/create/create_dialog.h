#pragma once
// The create dialog of one graphic kind, built from its row of the kind table: the
// set list, the name, the source files, the preview and the avatar panel. Image
// buttons run the operations, which bear the names of the dialog's hidden command
// buttons (DEL Command1, REF F_RE, ...).

#include "tessel/create/create_dialog_base.h"
#include "tessel/create/kind_spec.h"
#include "tessel/helpers/artwork.h"

#include <QPixmap>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tessel::imaging {
class c32bppDIB;
}

namespace tessel {

class ImageButton;
class LinkLabel;
class PictureBox;
class SaveReport;

class CreateDialog : public CreateDialogBase {
    Q_OBJECT
public:
    // The adboard's and lightning patch's source paths, cells 1..12; they outlive
    // the dialog (the factory keeps them per kind).
    using SourceCells = std::array<QString, 13>;

    CreateDialog(const KindSpec& kind, SourceCells& sourceFiles, MainWindowServices& services);
    ~CreateDialog() override;

    const KindSpec& kind() const { return kind_; }

    // The image buttons' dispatch and the links.
    void FBU_Click(int index);
    void FLB_Click(int index);

    // Set list, saving and deleting.
    void Command1();  // DEL
    void F_RE();      // REF
    void Command2();  // open the kind folder
    void F_C();       // CLEAR
    void F_A();       // SAVE
    // Avatar panel.
    void SG_AD();  // ADD SIG
    void SG_F();   // FOLDER
    void SG_RE();  // REF SIG
    void SG_DE();  // DEL SIG
    // The set list's and the avatar list's clicks.
    void pickSet(const QString& name);
    void chooseAvatar();

    // Controls, for the tests and the main window's contract.
    QListWidget* F_L() const { return F_L_; }
    QLineEdit* F_T1() const { return textBoxes_[1]; }
    // F_T2, F_T5..F_T10 where the kind has them, else null.
    QLineEdit* textBox(int n) const { return textBoxes_.at(n); }
    const QString& F_T3() const { return F_T3_; }
    const QString& F_T4() const { return F_T4_; }
    QLabel* P1() const { return P1_; }
    QLabel* P2() const { return P2_; }
    QLabel* SG_P() const { return SG_P_; }
    QComboBox* SG_L() const { return SG_L_; }
    QCheckBox* SG_C() const { return SG_C_; }
    QCheckBox* Check1() const { return Check1_; }
    // Picture1..3 where the kind draws, else null.
    PictureBox* picture(int n) const { return pictures_.at(n); }
    ImageButton* imageButton(int index) const;
    LinkLabel* link(int index) const { return links_.at(index); }
    const SourceCells& sourceFiles() const { return sourceFiles_; }
    // The path a source row holds.
    QString sourcePath(const SourceSpec& source) const;

protected:
    QString avatarChoice() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Window and load (create_dialog.cpp)
    void buildWindow();
    void buildSetColumn();
    void buildNameAndPreview();
    void buildSourceRows();
    void buildAvatarPanel();
    void buildLinks();
    ImageButton* addImageButton(int index, ButtonGlyph glyph, QPoint at);
    QLabel* addCaption(const QString& text, QPoint at);
    QLineEdit* addPathBox(int n, QPoint at, bool shown);
    void load();
    void restoreHovers();
    void showTextureRow(bool texture);

    // Paths
    QString kindFolderPath() const;
    QString avatarFolderPath() const;
    // A file of set name: after the name in a flat set, inside the set folder else.
    QString setFilePath(const QString& name, const QString& file) const;
    void setSourcePath(const SourceSpec& source, const QString& path);

    // Pictures (create_dialog_sets.cpp)
    void drawPicture(int box, const QString& path);
    void showPreview(const QString& path);
    void showSetAvatar(const QString& path);
    // P2 takes the picture's size.
    void showInAvatarBox(const QPixmap& picture);
    void onSetListPress(QEvent* event);

    // Choosers and viewers (create_dialog_sources.cpp)
    void P_BR();
    void choose(const SourceSpec& source);
    void view(const QString& path);
    void openText(const SourceSpec& source);
    QString firstTextFolder() const;
    std::optional<QString> chooseFile(const QString& filter);

    // Saving (create_dialog_save.cpp)
    bool checksPass(const QString& name);
    void copyIntoSet(const QString& source, const QString& target, SaveReport& report);
    void deleteSetFiles(const QString& name);
    void convertTexture(const QString& name, SaveReport& report);
    // The ball set's texture, the output of its conversion.
    QString ballTexturePath(const QString& name) const;

    const KindSpec& kind_;
    SourceCells& sourceFiles_;
    std::unique_ptr<imaging::c32bppDIB> surface_;

    QListWidget* F_L_ = nullptr;
    std::array<QLineEdit*, 11> textBoxes_{};
    QString F_T3_;
    QString F_T4_;
    QLabel* P1_ = nullptr;
    QLabel* P2_ = nullptr;
    QLabel* SG_P_ = nullptr;
    QComboBox* SG_L_ = nullptr;
    QCheckBox* SG_C_ = nullptr;
    QCheckBox* Check1_ = nullptr;
    std::array<PictureBox*, 4> pictures_{};
    std::map<int, ImageButton*> FBU_;
    std::array<LinkLabel*, 5> links_{};
    // Widgets of the ball's t99 row and texture row, shown by the texture check box.
    std::vector<QWidget*> t99Row_;
    std::vector<QWidget*> textureRow_;
    // The set item a press landed on while it was already selected: its click picks again.
    QListWidgetItem* reclicked_ = nullptr;
};

}  // namespace tessel

#pragma once
// The Associate dialog: fifteen extensions, each given back (0), taken over (1) or
// left as it is (2). The states are kept in section "File Associations" of the
// settings file; OK writes them and applies them to the file-class registry.

#include <QDialog>
#include <array>

#include "ostra/shell/options/associate.h"

namespace platform {
class Prompter;
class Registry;
}  // namespace platform

namespace ostra::shell {

class AssociationBox;
class OstraIni;

class TfrmAssociate : public QDialog {
    Q_OBJECT
public:
    static constexpr int kExtensionCount = 15;

    // Writes the application's own type key; throws platform::RegistryError.
    TfrmAssociate(platform::Registry& registry, const OstraIni& ini, platform::Prompter& prompter,
                  QWidget* parent = nullptr);

    // The box of an extension ("bmp" ... "all"), or none.
    AssociationBox* box(const QString& extension) const;

    TAssociate& associate() { return associate_; }

    static constexpr int kClientWidth = 197;
    static constexpr int kClientHeight = 386;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void btnAssociateClick();
    void SetRegistryItem(const QString& extension, int state);

    platform::Registry& registry_;
    const OstraIni& ini_;
    platform::Prompter& prompter_;
    TAssociate associate_;
    std::array<AssociationBox*, kExtensionCount> boxes_{};
    bool activated_ = false;
};

}  // namespace ostra::shell

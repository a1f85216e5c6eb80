// The option dialogs of saving: defaults, object names, the values handed back,
// and the SHPI dialog's view over its model.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "ostra/shell/save/save_dialogs.h"

using namespace ostra::shell;

class SaveDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void iconDialogDefaultsAndChoice()
    {
        TICODialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("ICON Properties"));
        QVERIFY(dialog.btn32x32->isChecked());
        QVERIFY(dialog.btn16Colors->isChecked());
        // options() is read from the buttons at the time of the call, so the same dialog gives new
        // values after the clicks below.
        QCOMPARE(dialog.options().size, ostra::TIconSize::is32x32);
        QVERIFY(!dialog.options().colors256);
        dialog.btn16x16->click();
        dialog.btn256Colors->click();
        QCOMPARE(dialog.options().size, ostra::TIconSize::is16x16);
        QVERIFY(dialog.options().colors256);
        dialog.BitBtn2->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void jpegDialogDefaultsAndChoice()
    {
        TfrmJPEGDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("JPEG Properties"));
        QCOMPARE(dialog.edtQuality->objectName(), QString("edtQuality"));
        QCOMPARE(dialog.edtQuality->value(), 100);
        QCOMPARE(dialog.edtQuality->minimum(), 1);
        QCOMPARE(dialog.edtQuality->maximum(), 100);
        QVERIFY(dialog.btnOK->isDefault());
        QVERIFY(!dialog.chkProgress->isChecked());
        dialog.edtQuality->setValue(40);
        dialog.chkProgress->click();
        QCOMPARE(dialog.options().quality, 40);
        QVERIFY(dialog.options().progressive);
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void fshDialogUserChangesRunTheirHandlerOnce()
    {
        ShpiHeaderCopy copy;
        // Describes a one-entry image of 16 x 16 pixels at 8 bits (type 123) with a 256-colour
        // palette (type 42); the dialog's first state and size follow from these numbers.
        copy.fileHeader = {{'S', 'H', 'P', 'I'}, 0, 1, {'G', 'I', 'M', 'X'}};
        copy.dirEntry = {{'0', '0', '0', '0'}, 24};
        copy.paletteHeader = {42, 0, 256, 1, 256, 0, 0, 0};
        copy.entryHeader = {123, 0, 16, 16, 0, 0, 0, 0};
        FshSaveDialogModel model(copy, false);
        TfrmFSHDialog dialog(model, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("SHPI Properties"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QRadioButton*>("rd_4Bit")->text(), QString(" 4 Bpp (122)"));
        QCOMPARE(dialog.findChild<QRadioButton*>("rd_32Bit")->text(), QString("32 bpp (125)"));
        QVERIFY(dialog.findChild<QRadioButton*>("BGRA32")->isChecked());
        // The 1080 bytes beside the pixels are the 16-byte file header, one 8-byte directory
        // entry, the 16-byte pixel header and the 1040-byte palette block, so the field shows
        // 1336.
        QCOMPARE(dialog.ed_Size->text(), QString::number(16 * 16 + 1080));

        dialog.rgpCompress->button(2)->click();  // DXT1
        // The choice of DXT1 also switches the depth and ticks the packing box, but those changes
        // made by the model must not start the compression handler a second time.
        QCOMPARE(model.handlerRuns().compression, 1);
        QVERIFY(dialog.findChild<QRadioButton*>("rd_16Bit")->isChecked());
        QVERIFY(!dialog.findChild<QRadioButton*>("rd_8Bit")->isEnabled());
        QVERIFY(dialog.chk_Packed->isChecked());

        dialog.rgpCompress->button(0)->click();  // None unticks "Pack Data"
        // Earlier steps may already have run this handler, so the click is measured against the
        // count taken here.
        const int packedRuns = model.handlerRuns().packed;
        dialog.findChild<QRadioButton*>("rd_8Bit")->click();
        dialog.chk_Packed->click();
        QCOMPARE(model.handlerRuns().packed, packedRuns + 1);
        // The size of packed data is not known before it is packed, so no number is shown.
        QCOMPARE(dialog.ed_Size->text(), QString("varies"));
        QVERIFY(!dialog.findChild<QRadioButton*>("TransNone")->isEnabled());

        dialog.ed_Label->setText("ab");
        // setText() does not emit textEdited, which Qt reserves for edits by the user, so the test
        // sends the signal itself.
        emit dialog.ed_Label->textEdited("ab");
        dialog.btn_Save->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The two letters are filled up with zero bytes to the four of a directory name, and the
        // result lands in the header copy handed to the model.
        QCOMPARE(copy.dirEntry.name, (std::array<char, 4>{'a', 'b', 0, 0}));
        // Packing sets the top bit of the block type: 0x7B + 0x80 = 0xFB.
        QCOMPARE(model.EntryHeader.blockType, std::uint8_t(0xFB));
    }
};

QTEST_MAIN(SaveDialogsTest)
#include "save_dialogs_qtest.moc"

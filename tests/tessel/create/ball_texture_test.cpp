// The ball dialog's texture mode: the converter start, the splice job that outlives
// the dialog, its failures and the refusal of a second conversion.
#include "create_fixture.h"

#include "tessel/helpers/image_button.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace createtest;
using namespace tessel;

namespace {

const QString saved = QStringLiteral("File successful saved !");
const QString conversionFailed = QStringLiteral("Texture conversion failed ! Please try again !");

// Neighbouring bytes differ by 7, so a piece cut or placed a few bytes off fails a comparison.
// From 'D' (68) the bytes run 68, 75, 82 and so on, repeating after 256.
QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i) bytes[i] = char(seed + i * 7);
    return bytes;
}

// A ball dialog with both models, the t99 file, a preview and the texture chosen.
struct BallSave {
    // The order matters: the t99 file is chosen before the box is ticked, while its row still
    // shows, and the texture after it, once its own row does. A templateSize under 48 gives a
    // template too short to splice into.
    explicit BallSave(Fixture& f, int templateSize = 100) : f(f)
    {
        f.write("ball.fsh", tpl = pattern(templateSize, 'T'));
        dialog = f.open(9);
        choose(11, f.source("m222.o", "model"));
        choose(14, f.source("m316.o", "shadow"));
        choose(15, f.source("t99.fsh", t99 = "t99 texture bytes"));
        choose(10, f.source("p.jpg", jpeg(Qt::red)));
        dialog->Check1()->setChecked(true);
        choose(17, f.source("texture.png", texture = png(Qt::blue)));
    }
    void choose(int index, const QString& path)
    {
        f.services->scriptFile(path);
        dialog->FBU_Click(index);
    }
    // Presses SAVE and leaves the checks to the caller. A successful save empties the fields, so
    // the files must be chosen again before the next one.
    void save(const QString& name)
    {
        dialog->F_T1()->setText(name);
        dialog->FBU_Click(9);
    }
    QString setTexture(const QString& name) const { return f.inProgram("Ball/" + name + "/9.fsh"); }

    Fixture& f;
    CreateDialog* dialog = nullptr;
    QByteArray tpl;
    QByteArray t99;
    QByteArray texture;
};

}  // namespace

class BallTextureTest : public QObject {
    Q_OBJECT
private slots:
    void checkBoxSwapsTheRows();
    void untickedSaveStartsNothing();
    void tickedSaveSplicesOnceTheConverterEnds();
    void spliceOutlivesTheDialog();
    void failuresKeepTheCopiedTexture();
    void secondConversionIsRefusedWhilePending();
    void plainSaveOfAPendingSetIsRefused();
    void deleteCancelsThePendingConversion();
};

void BallTextureTest::checkBoxSwapsTheRows()
{
    Fixture f;
    CreateDialog* dialog = f.open(9);
    QVERIFY(!dialog->Check1()->isChecked());
    // True stands for a shown widget. isHidden() tells only whether the widget itself was hidden,
    // so the answer doesn't depend on the dialog being on screen.
    const auto t99Row = [&] {
        return std::vector<bool>{!dialog->textBox(6)->isHidden(), !dialog->imageButton(15)->isHidden(),
                                 !dialog->imageButton(16)->isHidden()};
    };
    QCOMPARE(t99Row(), (std::vector<bool>{true, true, true}));
    QVERIFY(dialog->imageButton(17)->isHidden() && dialog->picture(1)->isHidden());
    f.services->scriptFile(f.source("t.fsh", "x"));
    dialog->FBU_Click(15);
    dialog->Check1()->setChecked(true);
    QCOMPARE(t99Row(), (std::vector<bool>{false, false, false}));
    QVERIFY(!dialog->imageButton(17)->isHidden() && !dialog->picture(1)->isHidden());
    f.services->scriptFile(f.source("t.png", png(Qt::red)));
    dialog->FBU_Click(17);
    dialog->Check1()->setChecked(false);
    QCOMPARE(t99Row(), (std::vector<bool>{true, true, true}));
    // Hiding a row keeps its path: the t99 file outlasts the tick, and the texture chosen
    // meanwhile outlasts the untick.
    QCOMPARE(dialog->textBox(6)->text(), f.root.path() + "/src/t.fsh");
    QCOMPARE(dialog->textBox(7)->text(), f.root.path() + "/src/t.png");
    QVERIFY(dialog->textBox(7)->isHidden());
}

// A texture has been chosen here, yet the unticked box alone decides: no converter start, no
// waiting job, and the set gets the t99 bytes.
void BallTextureTest::untickedSaveStartsNothing()
{
    Fixture f;
    BallSave ball(f);
    ball.dialog->Check1()->setChecked(false);
    ball.save("Plain");
    QCOMPARE(f.services->prompts.messageTexts(), QStringList{saved});
    QVERIFY(f.services->tools.starts.empty());
    QVERIFY(f.services->waiter.isEmpty());
    QCOMPARE(readFile(ball.setTexture("Plain")), ball.t99);
}

// Follows one conversion through its stages: the set is saved with the t99 copy, the converter is
// started, its .dds appears, its process ends, and only then is the texture replaced.
void BallTextureTest::tickedSaveSplicesOnceTheConverterEnds()
{
    Fixture f;
    BallSave ball(f);
    ball.save("Spun");
    QCOMPARE(f.services->prompts.messageTexts(), QStringList{saved});
    const auto& starts = f.services->tools.starts;
    QCOMPARE(int(starts.size()), 1);
    QCOMPARE(starts[0].program, f.inProgram("dxt.exe"));
    QCOMPARE(starts[0].arguments, (QStringList{"-file", "ball.png", "-dxt1"}));
    QCOMPARE(starts[0].workingFolder, f.programFolder());
    // The converter is given the bare name ball.png, so the chosen picture has to be copied under
    // that name into the working folder, whatever its own name was.
    QCOMPARE(readFile(f.inProgram("ball.png")), ball.texture);
    // The set is written at once, with the t99 copy until the converter ends.
    for (const char* file : {"2.o", "3.o", "p.jpg"}) QVERIFY(QFile::exists(f.inProgram(QStringLiteral("Ball/Spun/") + file)));
    const QByteArray dds = pattern(1000, 'D');
    // The output exists while the converter still counts as running. It could be half written at
    // this point, so the file alone must not set off the splice.
    f.write("ball.dds", dds);
    // Leaves time for a splice that came too early to show itself in the next check.
    QTest::qWait(60);
    QCOMPARE(readFile(ball.setTexture("Spun")), ball.t99);
    QVERIFY(f.services->waiter.hasPending(f.inProgram("ball.dds")));

    f.services->processes.end("dxt.exe");
    QTRY_VERIFY(f.services->waiter.isEmpty());
    const QByteArray spliced = readFile(ball.setTexture("Spun"));
    // 972 is 48 template bytes, 872 from the .dds (1000 - 128) and the 52 template bytes left
    // over, which therefore start at 920.
    QCOMPARE(spliced.size(), 972);
    QCOMPARE(spliced.left(48), ball.tpl.left(48));
    QCOMPARE(spliced.mid(48, 872), dds.mid(128));
    QCOMPARE(spliced.mid(920), ball.tpl.mid(48));
    // The list still holds one entry: a splice that succeeds says nothing to the user.
    QCOMPARE(f.services->prompts.messageTexts(), QStringList{saved});
}

// The job belongs to the services, not the dialog, so it must finish after the dialog has been
// closed.
void BallTextureTest::spliceOutlivesTheDialog()
{
    Fixture f;
    BallSave ball(f);
    ball.save("Closed");
    f.write("ball.dds", pattern(300, 'D'));
    ball.dialog->close();
    f.closeAll();
    QCOMPARE(f.services->shows, 1);
    f.services->processes.end("dxt.exe");
    QTRY_VERIFY(f.services->waiter.isEmpty());
    // 272 bytes: the whole template of 100 plus 172 from the .dds. The t99 copy is far shorter, so
    // the size alone shows that the splice happened.
    QCOMPARE(readFile(ball.setTexture("Closed")).size(), 100 + 300 - 128);
}

// Whatever goes wrong, the set must keep the t99 copy made at SAVE. Each row gets a fixture of its
// own, so no file or message carries over to the next.
void BallTextureTest::failuresKeepTheCopiedTexture()
{
    enum class Fault { StartFails, NoDds, ShortDds, OldDds, ShortTemplate };
    const std::pair<Fault, const char*> rows[] = {
        {Fault::StartFails, "Could not start dxt.exe ! Please re-install !"},
        {Fault::NoDds, "Texture conversion failed ! Please try again !"},
        {Fault::ShortDds, "Texture conversion failed ! Please try again !"},
        {Fault::OldDds, "Texture conversion failed ! Please try again !"},
        {Fault::ShortTemplate, "Texture conversion failed ! Please try again !"},
    };
    for (const auto& [fault, message] : rows) {
        Fixture f;
        // 47 is one byte short of the 48 that the splice takes from the front of the template.
        BallSave ball(f, fault == Fault::ShortTemplate ? 47 : 100);
        if (fault == Fault::StartFails) f.services->tools.startSucceeds = false;
        // A .dds left by an earlier run, dated an hour before the save. It is long enough to
        // splice, so only its age can give it away.
        if (fault == Fault::OldDds) {
            const QString dds = f.write("ball.dds", pattern(500, 'D'));
            QFile file(dds);
            // setFileTime() works only on an open file.
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
        ball.save("Faulty");
        // One byte short of the 128 that are dropped from the front.
        if (fault == Fault::ShortDds) f.write("ball.dds", pattern(127, 'D'));
        // The .dds is new and long enough here, which leaves the template as the only cause of
        // failure.
        if (fault == Fault::ShortTemplate) f.write("ball.dds", pattern(500, 'D'));
        f.services->processes.end("dxt.exe");
        QTRY_VERIFY(f.services->waiter.isEmpty());
        QTest::qWait(20);
        const QStringList texts = f.services->prompts.messageTexts();
        QVERIFY2(texts.contains(QString::fromLatin1(message)), qPrintable(texts.join(u'|')));
        // A failed start is known during SAVE and takes the place of the success message. The
        // other faults come to light later, so both messages appear.
        QCOMPARE(texts.contains(saved), fault != Fault::StartFails);
        QCOMPARE(readFile(ball.setTexture("Faulty")), ball.t99);
        if (fault == Fault::NoDds || fault == Fault::StartFails) QVERIFY(!QFile::exists(f.inProgram("ball.dds")));
    }
}

// Conversions share the names ball.png and ball.dds, so a second one started now would overwrite
// the files of the first.
void BallTextureTest::secondConversionIsRefusedWhilePending()
{
    Fixture f;
    BallSave ball(f);
    ball.save("First");
    ball.choose(11, f.root.path() + "/src/m222.o");
    ball.choose(14, f.root.path() + "/src/m316.o");
    // The t99 row shows only while the box is unticked, so the box is cleared for this choice and
    // ticked again for the texture.
    ball.dialog->Check1()->setChecked(false);
    ball.choose(15, f.root.path() + "/src/t99.fsh");
    ball.dialog->Check1()->setChecked(true);
    ball.choose(17, f.root.path() + "/src/texture.png");
    ball.choose(10, f.root.path() + "/src/p.jpg");
    // Taken after the choices and just before SAVE, so any file or folder that the refused save
    // adds shows up as a difference.
    const QStringList before = treeOf(f.root.path());
    ball.save("Second");
    QCOMPARE(f.services->prompts.messageTexts().last(), QStringLiteral("Texture conversion running ! Please try again !"));
    QCOMPARE(treeOf(f.root.path()), before);
    QCOMPARE(int(f.services->tools.starts.size()), 1);
}

// The waiting job will still write into set B. A plain save accepted now would have its new
// texture replaced by the older splice, so it is refused even though it needs no converter.
void BallTextureTest::plainSaveOfAPendingSetIsRefused()
{
    Fixture f;
    BallSave ball(f);
    ball.save("B");
    // SAVE emptied the fields: the same set again, without the texture.
    ball.dialog->Check1()->setChecked(false);
    ball.choose(11, f.root.path() + "/src/m222.o");
    ball.choose(14, f.root.path() + "/src/m316.o");
    ball.choose(15, f.source("t99 other.fsh", "another t99"));
    ball.choose(10, f.root.path() + "/src/p.jpg");
    const QStringList before = treeOf(f.root.path());
    // A refused save leaves the fields filled, which is why set C can be saved below without
    // choosing the files again.
    ball.save("B");
    QCOMPARE(f.services->prompts.messageTexts(), (QStringList{saved, "Texture conversion running ! Please try again !"}));
    QCOMPARE(treeOf(f.root.path()), before);
    // Another set saves plainly meanwhile.
    ball.save("C");
    QCOMPARE(f.services->prompts.messageTexts().last(), saved);
    QCOMPARE(readFile(ball.setTexture("C")), QByteArray("another t99"));
}

// Deleting a set must also drop its waiting job; otherwise the converter's end would lead to a
// write into a folder that is gone, or to a failure message about a set the user removed.
void BallTextureTest::deleteCancelsThePendingConversion()
{
    Fixture f;
    BallSave ball(f);
    ball.save("Gone");
    Fixture::pick(ball.dialog, "Gone");
    // The answer is queued before the click, because the question is asked and answered inside it.
    f.services->prompts.scriptAnswer(platform::Answer::Yes);
    ball.dialog->FBU_Click(1);
    QVERIFY(!QFileInfo::exists(f.inProgram("Ball/Gone")));
    QVERIFY(f.services->waiter.isEmpty());
    f.services->processes.end("dxt.exe");
    // Gives a job that had survived the deletion time to report a failure or bring the folder
    // back.
    QTest::qWait(50);
    QVERIFY(!f.services->prompts.messageTexts().contains(conversionFailed));
    QVERIFY(!QFileInfo::exists(f.inProgram("Ball/Gone")));
}

QTEST_MAIN(BallTextureTest)
#include "ball_texture_test.moc"

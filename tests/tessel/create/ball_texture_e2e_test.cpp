// The ball texture conversion end to end: the stand-in converter started for real,
// its end seen in /proc, the splice written into the saved set.
#include "create_fixture.h"

#include "platform/detached_program_launcher.h"
#include "platform/proc_process_list.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace createtest;
using namespace tessel;

namespace {

// Swaps the launcher, the process list and the waiter for working ones, so the converter really
// runs and its end is read from real processes. Everything else, the recorded prompts included,
// stays with the base class.
class RealToolServices : public RecordingServices {
public:
    using RecordingServices::RecordingServices;
    platform::ProgramLauncher& launcher() override { return realLauncher; }
    const platform::ProcessList& processList() const override { return realProcesses; }
    SpliceWaiter& spliceWaiter() override { return realWaiter; }

    platform::DetachedProgramLauncher realLauncher;
    platform::ProcProcessList realProcesses;
    QObject realTimerOwner;
    // Members are built in declaration order, so the process list and the timer owner must stay
    // above the waiter that is given both.
    SpliceWaiter realWaiter{realProcesses, &realTimerOwner};
};

}  // namespace

class BallTextureEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void standInConverterEndsAndTheSetGetsTheSplice();
};

void BallTextureEndToEndTest::standInConverterEndsAndTheSetGetsTheSplice()
{
    qunsetenv("STANDIN_DXT_OUTPUT");
    Fixture f;
    auto services = std::make_unique<RealToolServices>(f.programFolder());
    // services is empty after the move, but the object stays where it is, so this reference
    // remains good and still reaches realWaiter.
    RealToolServices& real = *services;
    f.services = std::move(services);
    const QString converter = f.inProgram("dxt.exe");
    QVERIFY(QFile::copy(QStringLiteral(STAND_IN_TOOL), converter));
    // Adds the owner's execute bit to whatever the copy has; without it the file can't be started.
    QFile(converter).setPermissions(QFile(converter).permissions() | QFile::ExeOwner);
    const QByteArray tpl(100, 'T');
    f.write("ball.fsh", tpl);

    CreateDialog* dialog = f.open(9);
    const auto choose = [&](int index, const QString& path) {
        f.services->scriptFile(path);
        dialog->FBU_Click(index);
    };
    choose(11, f.source("m222.o", "model"));
    choose(14, f.source("m316.o", "shadow"));
    choose(15, f.source("t99.fsh", "t99"));
    choose(10, f.source("p.jpg", jpeg(Qt::red)));
    dialog->Check1()->setChecked(true);
    const QByteArray texture = png(Qt::blue);
    choose(17, f.source("texture.png", texture));
    dialog->F_T1()->setText("Live");
    dialog->FBU_Click(9);
    QCOMPARE(f.services->prompts.messageTexts(), QStringList{"File successful saved !"});
    dialog->close();

    // The dialog is closed by now, so only the waiter can finish the job. The 20 seconds are a
    // limit: the check ends as soon as no job is left.
    QTRY_VERIFY_WITH_TIMEOUT(real.realWaiter.isEmpty(), 20000);
    const QByteArray dds = readFile(f.inProgram("ball.dds"));
    QVERIFY(dds.size() > 128);
    const QByteArray spliced = readFile(f.inProgram("Ball/Live/9.fsh"));
    // The first 128 bytes of the .dds are dropped and the rest goes in at offset 48, between the
    // template's first 48 bytes and its last 52.
    QCOMPARE(spliced, tpl.left(48) + dds.mid(128) + tpl.mid(48));
    QVERIFY(spliced.contains(texture));
    QCOMPARE(f.services->prompts.messageTexts(), QStringList{"File successful saved !"});
}

QTEST_MAIN(BallTextureEndToEndTest)
#include "ball_texture_e2e_test.moc"

/*
 * Checks how the body of a DDS is set into an FSH template: first on plain byte arrays, then
 * through jobs that read and write files, and last through a waiter that holds jobs while a
 * converter process runs. The file tests share a fixture that lays out templates in a temporary
 * folder. Where the written bytes matter, the job is made before its DDS, because a DDS older than
 * the job's start is refused. The waiter tests call tick() by hand and use a fake process list, so
 * they need neither a real converter nor real delays.
 */
#include "platform/fakes/fake_process_list.h"
#include "platform/game_paths.h"
#include "support/hostile_input.h"
#include "support/test_files.h"
#include "tessel/helpers/dds_splice.h"
#include "tessel/helpers/splice_waiter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>

namespace tessel {
namespace {

// Bytes counting up from start, so that a misplaced segment shows.
QByteArray pattern(int size, int start)
{
    QByteArray bytes(size, '\0');
    // Steps of 7 modulo 256 visit all 256 values before repeating, so neighbouring bytes differ,
    // but a shift by exactly 256 bytes would go unnoticed.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((start + i * 7) & 0xFF);
    return bytes;
}

TEST(SpliceDdsIntoFsh, PutsTheDdsBodyBetweenTheTemplatesHeadAndTail)
{
    const QByteArray tpl = pattern(100, 1);
    const QByteArray dds = pattern(1000, 100);

    // A = 48 is the split point in the template, B = 128 the bytes skipped at the front of the DDS
    // and C = 4 those dropped at its end. The body is 1000 - 128 - 4 = 868 bytes, so the result
    // has 48 + 868 + 52 = 968 and the template's tail starts at 48 + 868 = 916.
    const std::optional<QByteArray> out = spliceDdsIntoFsh(tpl, dds, 48, 128, 4);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 968);
    EXPECT_EQ(out->first(48), tpl.first(48));
    EXPECT_EQ(out->sliced(48, 868), dds.sliced(128, 868));
    EXPECT_EQ(out->sliced(916), tpl.sliced(48));

    struct Case {
        const char* name;
        qint64 A, B, C;
        int ddsSize;
        std::optional<QByteArray> expected;
    };
    const QByteArray body1000 = dds.sliced(128);
    // The limits are inclusive: 128 + 4 = 132 leaves an empty body and gives back the template
    // unchanged, while 128 + 873 = 1001 is one more than the DDS holds and gives nothing.
    const Case cases[] = {
        {"C = 0 runs to the last DDS byte", 48, 128, 0, 1000, tpl.first(48) + body1000 + tpl.sliced(48)},
        {"DDS of exactly B + C bytes", 48, 128, 4, 132, tpl},
        {"A = template size", 100, 128, 0, 1000, tpl + body1000},
        {"B + C one past the DDS", 48, 128, 873, 1000, std::nullopt},
        {"A one past the template", 101, 128, 0, 1000, std::nullopt},
        {"negative A", -1, 128, 0, 1000, std::nullopt},
        {"negative B", 48, -1, 0, 1000, std::nullopt},
        {"negative C", 48, 128, -1, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spliceDdsIntoFsh(tpl, dds.first(c.ddsSize), c.A, c.B, c.C), c.expected) << c.name;
    }
}

TEST(SpliceDdsIntoFsh, EveryPrefixOfTemplateOrDdsGivesNothingOrTheExactLength)
{
    const QByteArray tpl = pattern(200, 3);
    const QByteArray dds = pattern(700, 9);
    const qint64 values[][3] = {{64, 128, 340}, {48, 128, 4}, {48, 128, 0}};
    for (const auto& v : values) {
        // A refusal is accepted only when the inputs really are too short for A, B and C, so a
        // splice that always returned nothing would fail here too.
        auto check = [&](QByteArrayView t, QByteArrayView d) {
            const std::optional<QByteArray> out = spliceDdsIntoFsh(t, d, v[0], v[1], v[2]);
            if (out) EXPECT_EQ(out->size(), t.size() + d.size() - v[1] - v[2]);
            else EXPECT_TRUE(v[0] > t.size() || v[1] + v[2] > d.size());
        };
        const auto bytes = [](const QByteArray& a) {
            return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(a.constData()), a.size());
        };
        // Only one input is varied at a time; the other stays whole, so a refusal can be traced to
        // the side being varied.
        testsupport::forEachHostileVariant(bytes(tpl), 1, [&](const testsupport::Bytes& t) {
            check(QByteArrayView(t.data(), static_cast<qsizetype>(t.size())), dds);
        }, 0);
        testsupport::forEachHostileVariant(bytes(dds), 2, [&](const testsupport::Bytes& d) {
            check(tpl, QByteArrayView(d.data(), static_cast<qsizetype>(d.size())));
        }, 0);
    }
}

class SpliceJobs : public testsupport::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Tesselkit"));
        tpl = pattern(300, 5);
        dds = pattern(900, 11);
        write("Tesselkit/tde.fsh", tpl);
        write("Tesselkit/net.fsh", pattern(120, 17));
    }
    QString gr(const QString& name) const { return dir_.path() + '/' + name; }
    SpliceJob tdeJob() const { return SpliceJob::make(paths, "tde.png", 64, 128, 340, gr("x229__10_10_10_10.fsh")); }

    // The base class is constructed before this member, so dir_ can already be used here, though
    // the folder itself is made only in SetUp().
    platform::GamePaths paths{dir_.path() + "/Tesselkit"};
    QByteArray tpl;
    QByteArray dds;
};

TEST_F(SpliceJobs, NamesItsFilesAfterThePng)
{
    const SpliceJob job = tdeJob();
    EXPECT_EQ(job.templatePath, gr("Tesselkit/tde.fsh"));
    EXPECT_EQ(job.ddsPath, gr("Tesselkit/tde.dds"));
    // The start is held in whole seconds and must not lie in the future, or a DDS written straight
    // after the job was made could seem too old.
    EXPECT_EQ(job.startedAt.time().msec(), 0);
    EXPECT_LE(job.startedAt, QDateTime::currentDateTimeUtc());
}

TEST_F(SpliceJobs, WritesOnlyAFreshDdsOverAnExistingTemplate)
{
    const QString output = gr("x229__10_10_10_10.fsh");
    // Made once and reused for every run below, so its start time stays fixed while the DDS beside
    // it changes.
    const SpliceJob job = tdeJob();

    // Missing DDS: nothing written, no DDS created.
    EXPECT_FALSE(runSpliceJob(job));
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(job.ddsPath));

    // A DDS dated an hour back was not written for this job.
    write("x229__10_10_10_10.fsh", "old texture");
    write("Tesselkit/tde.dds", dds);
    {
        // The file must be open for setFileTime() to work, and the enclosing block closes it
        // before the job runs.
        QFile old(job.ddsPath);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(runSpliceJob(job));
    EXPECT_EQ(testsupport::readFile(output), "old texture");

    // Fresh DDS.
    write("Tesselkit/tde.dds", dds);
    EXPECT_TRUE(runSpliceJob(job));
    EXPECT_EQ(testsupport::readFile(output), tpl.first(64) + dds.sliced(128, 900 - 128 - 340) + tpl.sliced(64));

    // Missing template.
    QFile::remove(job.templatePath);
    // The output of the successful run has to go as well, or the last check would find that file.
    QFile::remove(output);
    EXPECT_FALSE(runSpliceJob(job));
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(SpliceJobs, WaiterRunsEachJobOnceTheConverterHasEnded)
{
    QObject parent;
    platform::FakeProcessList processes;
    processes.add("DXT.EXE");
    SpliceWaiter waiter(processes, &parent);
    const QString turf = gr("x229__10_10_10_10.fsh");
    const QString net = gr("x19__10.fsh");
    QStringList done;
    // Both jobs are submitted before either DDS exists; the files written next are therefore fresh
    // for them.
    waiter.submit(tdeJob(), [&](bool written) { done << QString("tde %1").arg(written); });
    waiter.submit(SpliceJob::make(paths, "net.png", 48, 128, 0, net), [&](bool written) { done << QString("net %1").arg(written); });
    write("Tesselkit/tde.dds", dds);
    write("Tesselkit/net.dds", pattern(400, 23));

    // While DXT.EXE is listed, ticks leave both jobs pending even though their DDS files are
    // ready.
    for (int i = 0; i < 3; ++i) waiter.wait().tick();
    EXPECT_FALSE(QFileInfo::exists(turf));
    // A job is found by its output path as well as by its DDS path.
    EXPECT_TRUE(waiter.hasPending(turf));
    EXPECT_TRUE(waiter.hasPending(gr("Tesselkit/net.dds")));
    EXPECT_FALSE(waiter.hasPending(gr("Tesselkit/ball.dds")));

    processes.end("DXT.EXE");
    waiter.wait().tick();
    // One tick after the process ends runs both jobs, in the order they were submitted.
    EXPECT_EQ(done, (QStringList{"tde 1", "net 1"}));
    EXPECT_EQ(testsupport::readFile(turf).size(), 300 + 900 - 128 - 340);
    // The net job uses C = 0, so its body runs to the last DDS byte: 48 + 272 + 72 = 392 bytes.
    EXPECT_EQ(testsupport::readFile(net), pattern(120, 17).first(48) + pattern(400, 23).sliced(128) + pattern(120, 17).sliced(48));
    EXPECT_TRUE(waiter.isEmpty());
    EXPECT_FALSE(waiter.wait().isActive());
    EXPECT_FALSE(waiter.hasPending(turf));
}

TEST_F(SpliceJobs, JobSubmittedFromACallbackWaitsForTheNextRound)
{
    QObject parent;
    platform::FakeProcessList processes;
    SpliceWaiter waiter(processes, &parent);
    write("Tesselkit/tde.dds", dds);
    int rounds = 0;
    // The callbacks ignore whether anything was written, since only the number of finished jobs
    // counts here.
    waiter.submit(tdeJob(), [&](bool) {
        ++rounds;
        if (rounds == 1) waiter.submit(tdeJob(), [&](bool) { ++rounds; });
    });
    waiter.wait().tick();
    EXPECT_EQ(rounds, 1);
    // The job added during the round keeps the timer running, although the queue's first job is
    // done.
    EXPECT_TRUE(waiter.wait().isActive());
    waiter.wait().tick();
    EXPECT_EQ(rounds, 2);
}

}  // namespace
}  // namespace tessel

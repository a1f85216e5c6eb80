// The hex window on the offscreen platform: caption, scroll range, keys, the owned
// block and the size refusal.

#include <QFile>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ostra/formats/core/limit_texts.h"
#include "ostra/shell/hex/hex_dump.h"
#include "ostra/shell/hex/hex_window.h"
#include "platform/fakes/fake_prompter.h"

using namespace ostra::shell;

// QTest runs the private slots as separate test functions, so widenFor16 stays outside them. A
// failed QCOMPARE or QVERIFY returns from the slot at once, which lets later lines rely on what
// was checked before.
class HexWindowTest : public QObject {
    Q_OBJECT

private:
    // Makes the dump wide enough for 16 bytes a line.
    static void widenFor16(HexWindow& window)
    {
        // A full line takes 76 characters: 10 for the address, 4 for each of 16 bytes (three in
        // the hex column, one in the text column) and 2 of spacing. The frame is the width the
        // dump loses around its viewport; leaving it out would make the line too narrow for 16
        // bytes.
        HexDump& dump = window.dump();
        const int frame = dump.width() - dump.viewport()->width();
        window.resize((10 + 4 * 16 + 2) * dump.charWidth() + frame, 200);
    }

private slots:
    void showBlockSetsCaptionAndRangeAndFreesTheBlockOnClose()
    {
        auto* window = new HexWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showBlock(ostra::Block(33, 0x41), QStringLiteral("entry 0000"));
        window->show();
        widenFor16(*window);
        QCOMPARE(window->windowTitle(), QStringLiteral("entry 0000"));
        QCOMPARE(window->dump().bytesPerLine(), 16);
        QCOMPARE(window->dump().verticalScrollBar()->minimum(), 0);
        // 33 bytes make three lines, so the last top line is number 2.
        QCOMPARE(window->dump().verticalScrollBar()->maximum(), 2);
        QCOMPARE(window->dump().font().pointSize(), 9);
        QCOMPARE(window->dump().addressColor(), QColor(0, 0, 255));

        window->dump().setFocus();
        QTest::keyClick(&window->dump(), Qt::Key_End);
        QCOMPARE(window->dump().currentLine(), 2);
        QTest::keyClick(&window->dump(), Qt::Key_Home);
        QCOMPARE(window->dump().currentLine(), 0);
        window->dump().verticalScrollBar()->setValue(1);
        QCOMPARE(window->dump().topLine(), 1);

        QPointer<HexWindow> guard(window);
        window->close();
        // Delete-on-close only posts a deferred delete, and no event loop runs here to deliver it.
        // Sending it by hand destroys the window, which clears the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void tooLargeFileIsRefusedBeforeItIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.bin"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Resizing gives the file a length of 3 GiB without writing that much data. The cast
            // comes before the shift because 3 << 30 does not fit in a 32-bit int. The inner scope
            // closes the file before the factory looks at it.
            QVERIFY(file.resize(qint64(3) << 30));
        }
        platform::FakePrompter prompter;
        HexViewerFactory factory(prompter);
        std::unique_ptr<QWidget> content(factory.createHex(path));
        auto* window = qobject_cast<HexWindow*>(content.get());
        QVERIFY(window);
        QVERIFY(HexWindowFactory::isHexWindow(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("huge.bin"));
        // A refusal still yields a titled window, only with an empty block.
        QVERIFY(window->dump().data().empty());
        QCOMPARE(prompter.messageTexts(), QStringList{QString::fromLatin1(ostra::limit_texts::kHexViewerTooLarge)});
        QCOMPARE(prompter.calls()[0].icon, platform::MessageIcon::Error);
    }

    void fileIsShownAndAMissingFileGivesAnEmptyView()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ball.fsh"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The explicit length keeps the three zero bytes, at which a plain C string would end.
            file.write("SHPI\x10\0\0\0", 8);
        }
        platform::FakePrompter prompter;
        HexViewerFactory factory(prompter);
        std::unique_ptr<QWidget> shown(factory.createHex(path));
        auto* window = qobject_cast<HexWindow*>(shown.get());
        QCOMPARE(window->dump().data().size(), std::size_t(8));
        QCOMPARE(window->dump().data()[0], std::uint8_t('S'));

        std::unique_ptr<QWidget> missing(factory.createHex(dir.filePath(QStringLiteral("gone.fsh"))));
        QCOMPARE(missing->windowTitle(), QStringLiteral("gone.fsh"));
        QVERIFY(qobject_cast<HexWindow*>(missing.get())->dump().data().empty());
        // Both windows share this prompter, so the empty call list shows that neither the good
        // file nor the missing one raised a message.
        QVERIFY(prompter.calls().empty());
    }
};

QTEST_MAIN(HexWindowTest)
#include "hex_window_qtest.moc"

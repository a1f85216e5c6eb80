// End to end: pictures saved through Save As in all ten types and opened again
// through File > Open.

#include <QMdiArea>
#include <QTest>
#include <QTreeWidget>

#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/reduce_colors.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/file_commands.h"
#include "ostra/shell/image_window.h"
#include "ostra/shell/native_path.h"
#include "scripted_options.h"
#include "shell_harness.h"

using namespace ostra::shell;
using ostra::Bitmap;
using ostra::PixelFormat;

namespace {

// A smooth picture of at most 256 colours when `steps` is 16.
Bitmap smooth(int width, int height, int steps = 256)
{
    Bitmap picture(width, height, PixelFormat::pf24);
    const int q = 256 / steps;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.scanLine(y) + 3 * x;
            p[0] = std::uint8_t((4 * x) / q * q), p[1] = std::uint8_t((5 * y) / q * q), p[2] = std::uint8_t(96);
        }
    return picture;
}

ostra::pixel::Rgba at(const Bitmap& b, int x, int y)
{
    return ostra::pixel::readPixel(b.scanLine(y), x, b.format(), b.colorTable());
}

// The largest difference of a channel between two pictures of one size; -1 for other sizes.
int worstDifference(const Bitmap& a, const Bitmap& b, const std::function<bool(int, int)>& counted = {})
{
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (counted && !counted(x, y)) continue;
            const auto p = at(a, x, y), q = at(b, x, y);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return worst;
}

}  // namespace

class SavingEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void allTenTypesSaveAndReopen()
    {
        shelltest::ShellHarness harness;
        TOstraParent& main = harness.start();
        savetest::ScriptedOptions options;
        options.ico = IcoOptions{ostra::TIconSize::is32x32, true};
        options.jpeg = JpegOptions{100, false};
        options.png = true;
        options.fshOk = true;
        FileCommands commands(main, options);

        for (const SaveFormatRow& row : kSaveFormats) {
            const QString ext = QString::fromLatin1(row.extension);
            Bitmap source = smooth(32, 32, row.tag == 17 ? 16 : 256);
            if (row.tag == 13 || row.tag == 2) source = ostra::reduceColors(source, 256, ostra::Dither::Nearest);
            ImageWindow* window = main.createImageWindow();
            window->image().Assign(source);
            window->Tag = 8;
            window->FilePath = harness.filesFolder() + "/source.bmp";
            const QString saved = harness.filesFolder() + "/out." + ext;
            harness.prompter.scriptFiles({true, {harness.filesFolder() + "/out"}, row.index});
            QCOMPARE(int(commands.saveAsType(*window, row.index)), int(SaveOutcome::Written));
            QCOMPARE(window->FilePath, saved);
            const Bitmap shown = window->image().picture();

            harness.prompter.scriptFiles({true, {saved}, 1});
            commands.open();
            if (row.tag == 2) {
                // The FSH file lists its entry; the entry reads back as written.
                QCOMPARE(main.tree()->topLevelItemCount(), 1);
                QCOMPARE(main.tree()->topLevelItem(0)->text(0), QString("0000"));
                ostra::PrompterSink sink(harness.prompter);
                ostra::TSHPIData shpi(sink);
                QVERIFY(shpi.LoadFromShpiFile(nativePath(saved), 0, 0, 1));
                QCOMPARE(worstDifference(shpi.picture(), source), 0);
                continue;
            }
            ImageWindow* reopened = main.activeImageWindow();
            QVERIFY2(reopened && reopened != window, qPrintable(ext));
            const Bitmap& back = reopened->image().picture();
            switch (row.tag) {
            case 9: QVERIFY(worstDifference(back, source) <= 8); break;
            case 10: QCOMPARE(worstDifference(back, shown), 0); break;
            case 14:
            case 15:
                QCOMPARE(back.width(), 32);
                QCOMPARE(back.height(), 32);
                break;
            case 17: {
                // The icon writer makes the bottom-left pixel's colour transparent.
                const auto corner = at(source, 0, 31);
                QCOMPARE(worstDifference(back, source, [&](int x, int y) {
                             const auto c = at(source, x, y);
                             return c.r != corner.r || c.g != corner.g || c.b != corner.b;
                         }),
                         0);
                break;
            }
            default: QCOMPARE(worstDifference(back, source), 0);
            }
        }
    }
};

QTEST_MAIN(SavingEndToEnd)
#include "saving_e2e_qtest.moc"

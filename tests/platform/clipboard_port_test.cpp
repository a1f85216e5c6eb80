/*
 * Holds the real Qt clipboard port and its fake to the same rules: a picture can be pasted back,
 * and only local files are listed from copied addresses. The Qt test goes through the
 * application's clipboard, so it needs a running QGuiApplication; the fake is filled through its
 * urls field.
 */
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/qt_clipboard_port.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

QImage smallPicture()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    picture.setPixel(1, 1, qRgba(200, 100, 50, 255));
    return picture;
}

const QList<QUrl> kCopiedAddresses{QUrl::fromLocalFile("/tmp/a.png"), QUrl("http://example.com/b.png"),
                                   QUrl::fromLocalFile("/tmp/c d.bmp")};

TEST(QtClipboardPort, RoundTripsAPictureAndListsOnlyLocalFiles)
{
    platform::QtClipboardPort port;
    port.setImage(smallPicture());
    ASSERT_TRUE(port.hasImage());
    const std::optional<QImage> pasted = port.image();
    ASSERT_TRUE(pasted.has_value());
    // QImage comparison also looks at the format, which may change on the way through the
    // clipboard.
    EXPECT_EQ(pasted->convertToFormat(QImage::Format_ARGB32), smallPicture());
    EXPECT_TRUE(port.localFileNames().isEmpty());

    // The clipboard takes ownership of the data object, so the test must not delete it.
    auto* data = new QMimeData;
    data->setUrls(kCopiedAddresses);
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_FALSE(port.hasImage());
    EXPECT_FALSE(port.image().has_value());
    EXPECT_EQ(port.localFileNames(), (QStringList{"/tmp/a.png", "/tmp/c d.bmp"}));
}

TEST(FakeClipboardPort, KeepsTheCapAndTheLocalFileRule)
{
    platform::FakeClipboardPort port;
    EXPECT_FALSE(port.hasImage());
    EXPECT_FALSE(port.image().has_value());

    port.urls = kCopiedAddresses;
    EXPECT_EQ(port.localFileNames(), (QStringList{"/tmp/a.png", "/tmp/c d.bmp"}));

    // Setting a picture replaces the copied addresses, as on a real clipboard.
    port.setImage(smallPicture());
    EXPECT_TRUE(port.localFileNames().isEmpty());
    ASSERT_TRUE(port.image().has_value());
    EXPECT_EQ(*port.image(), smallPicture());

    // An oversized picture still counts as present, but image() declines to hand it over.
    port.setImage(QImage(32769, 1, QImage::Format_ARGB32));
    EXPECT_TRUE(port.hasImage());
    EXPECT_FALSE(port.image().has_value());
}

}  // namespace

// Writes the pictures the resource tests load, one per resource kind, into the folder
// given on the command line: BITMAP/1, ICON/1, CURSOR/1 and PICTURES/7 (a PNG).
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include "tessel/imaging/resource_pictures.h"

namespace {
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return data;
}

bool writeResource(const QString& folder, const QString& name, const QByteArray& data)
{
    const QString path = folder + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QByteArray cursor = encoded(resourcepictures::icon(), "ico");
    if (cursor.size() > 2) cursor[2] = 2;  // the directory type of a cursor
    const bool written = writeResource(folder, "BITMAP/1", encoded(resourcepictures::bitmap(), "bmp")) &&
                         writeResource(folder, "ICON/1", encoded(resourcepictures::icon(), "ico")) &&
                         writeResource(folder, "CURSOR/1", cursor) &&
                         writeResource(folder, "PICTURES/7", encoded(resourcepictures::custom(), "png"));
    return written ? 0 : 1;
}

#pragma once
// The read-only hex view: address, hex bytes and characters of an owned block, one
// line per row, with a vertical scroll bar. Layout and navigation live in HexLayout
// and HexNavigator; this widget paints their items and forwards events.

#include "ostra/formats/core/block.h"
#include "ostra/shell/hex/hex_navigator.h"

#include <QAbstractScrollArea>
#include <QColor>

namespace ostra::shell {

class HexDump : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HexDump(QWidget* parent = nullptr);

    // Takes the bytes; more than kHexViewerMaxBytes throw OstraLimitError and leave the view empty.
    void setData(Block&& data);
    const Block& data() const { return data_; }

    // The same name again, or a missing file, does nothing; otherwise the file is read
    // whole. A file too large throws OstraLimitError, an unreadable one OstraIoError;
    // the view is then empty.
    void setFileName(const QString& path);
    const QString& fileName() const { return fileName_; }

    bool border() const { return border_; }
    void setBorder(bool on);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool showAddress() const { return showAddress_; }
    void setShowAddress(bool on);
    bool showCharacters() const { return showCharacters_; }
    void setShowCharacters(bool on);
    QColor addressColor() const { return addressColor_; }
    void setAddressColor(const QColor& color);
    QColor hexDataColor() const { return hexDataColor_; }
    void setHexDataColor(const QColor& color);
    QColor ansiCharColor() const { return ansiCharColor_; }
    void setAnsiCharColor(const QColor& color);

    int lineHeight() const { return lineHeight_; }
    int charWidth() const { return charWidth_; }
    int bytesPerLine() const { return bytesPerLine_; }
    int topLine() const { return navigator_.topLine(); }
    int currentLine() const { return navigator_.currentLine(); }
    int visibleLines() const { return navigator_.visibleLines(); }
    int lineCount() const { return navigator_.lineCount(); }

    void setTopLine(int line);
    void setCurrentLine(int line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void fontMetricsChanged();
    // Redoes the metrics that depend on the viewport size and the data.
    void relayout(bool resetLines);
    void apply(const HexRepaintPlan& plan);
    void syncScrollBar();
    void repaintLine(int line);

    Block data_;
    QString fileName_;
    HexNavigator navigator_;
    bool border_ = true;
    QColor color_ = Qt::white;
    bool showAddress_ = true;
    bool showCharacters_ = true;
    QColor addressColor_ = Qt::black;
    QColor hexDataColor_ = Qt::black;
    QColor ansiCharColor_ = Qt::black;
    int lineHeight_ = 0;
    int charWidth_ = 0;
    int bytesPerLine_ = 1;
    bool syncing_ = false;
};

}  // namespace ostra::shell

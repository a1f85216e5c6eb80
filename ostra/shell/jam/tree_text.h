#pragma once
// The text format of tree listings: one node a line, its level the count of
// leading blanks and tabs.

#include <QByteArray>
#include <QString>
#include <vector>

namespace ostra::shell {

struct TreeTextNode {
    int level = 0;
    QString text;
    bool operator==(const TreeTextNode&) const = default;
};

// Nodes in file order. LF or CRLF line ends; lines empty after the indentation
// are skipped; a level more than one deeper than the previous node's is taken as
// one deeper, and the first node is level 0. Names are read as local 8-bit text.
std::vector<TreeTextNode> parseTreeText(const QByteArray& bytes);

}  // namespace ostra::shell

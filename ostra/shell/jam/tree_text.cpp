/*
 * Turns indented listing text into a flat list of nodes in one pass, each level limited by the
 * node before it.
 */
#include "ostra/shell/jam/tree_text.h"

#include <QList>
#include <algorithm>

namespace ostra::shell {

std::vector<TreeTextNode> parseTreeText(const QByteArray& bytes)
{
    std::vector<TreeTextNode> nodes;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        int level = 0;
        while (level < line.size() && (line[level] == ' ' || line[level] == '\t')) ++level;
        const QByteArray text = line.mid(level);
        if (text.isEmpty()) continue;
        // Indents 0, 4, 4, 1 become levels 0, 1, 2, 1, so no level is skipped.
        level = nodes.empty() ? 0 : std::min(level, nodes.back().level + 1);
        nodes.push_back({level, QString::fromLocal8Bit(text)});
    }
    return nodes;
}

}  // namespace ostra::shell

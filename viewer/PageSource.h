#pragma once

#include <QSizeF>

class QPainter;

/// Pages that can be shown and printed one at a time: the preview asks only for the pages it
/// shows, and a print job only for the pages it prints, so a document of any length costs the
/// same to open.
class PageSource
{
public:
    virtual ~PageSource() = default;

    /// Number of pages; at least 1 for a laid-out document.
    virtual int pageCount() const = 0;

    /// The paper of every page in twips (1/1440 inch), orientation applied.
    virtual QSizeF pageSize() const = 0;

    /// Paints page `index` (0-based). The painter's unit is the twip with the origin at the
    /// paper's top-left corner; the paper is white already.
    virtual void paintPage(QPainter* painter, int index) const = 0;
};

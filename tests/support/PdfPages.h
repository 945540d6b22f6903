#pragma once

#include <QPdfDocument>
#include <QPdfSelection>
#include <QStringList>

/// The text of each page of a PDF file, as a reader extracts it; nothing when it cannot be read.
inline QStringList pdfPageTexts(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QStringList texts;
    for (int page = 0; page < document.pageCount(); ++page)
        texts << document.getAllText(page).text();
    return texts;
}

#pragma once

#include "GridPages.h"
#include "PreviewSettings.h"

#include <QDialog>
#include <memory>

class PagePreview;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QWidget;

/// "Print Preview": the pages of a grid with the header, footer, margins, paper direction,
/// view mode and page range the user chooses; the choices are kept per calling window in
/// PrintPreView.CFG and written at every change.
class frmGV_PrintPreview : public QDialog
{
    Q_OBJECT
public:
    /// `grid` is printed with its model and column widths; `key` names the caller's settings
    /// row; `printDate` ends the header when not empty.
    frmGV_PrintPreview(QAbstractItemView* grid, const QString& key, const QString& printDate,
                       QWidget* parent = nullptr);
    ~frmGV_PrintPreview() override;

    /// The pages as the preview shows them now.
    const GridPages* pages() const { return m_pages.get(); }
    /// The choices as the controls hold them.
    PreviewSettings settings() const;
    /// The print date ending the header; cleared when the window closes.
    QString printDate() const { return m_printDate; }

    void done(int result) override;

protected:
    /// Lets the user choose the printer (or a PDF file) and the pages, starting from the
    /// range preset on `printer`; false on cancel. `pageCount` bounds the range.
    virtual bool choosePrinter(QPrinter* printer, int pageCount);
    virtual void showMessage(const QString& text);
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildControls();
    void loadSettings();
    void applyViewMode();
    void composeSettings();
    bool applyMargins();
    GridPrintSetup printerSetup() const;
    /// Whether the pages laid out with the current setup on the printer's paper have room.
    bool hasRoom() const;
    void redraw();
    void showPageNumbers();
    void save();
    void print();
    void pageFieldEdited(QLineEdit* field);
    QList<double> columnChars() const;

    QAbstractItemView* m_grid;
    QString m_key;
    QString m_printDate;
    TableData m_table;
    GridPrintSetup m_setup;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<GridPages> m_pages;
    bool m_loading = false;
    bool m_centred = false;

    PagePreview* m_preview = nullptr;
    QLineEdit* m_header = nullptr;
    QLineEdit* m_footer = nullptr;
    QComboBox* m_mode = nullptr;
    QWidget* m_multiple = nullptr;
    QLineEdit* m_cols = nullptr;
    QLineEdit* m_rows = nullptr;
    QWidget* m_percentage = nullptr;
    QComboBox* m_percent = nullptr;
    QLineEdit* m_margins[4] = {}; ///< top, bottom, left, right
    /// The fields' text when the margins in use were applied; a refused change returns to it.
    QString m_appliedMargins[4] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                   QStringLiteral("0")};
    QRadioButton* m_landscape = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_part = nullptr;
    QLineEdit* m_fromPage = nullptr;
    QLineEdit* m_toPage = nullptr;
    QLabel* m_currentPage = nullptr;
    QLabel* m_totalPages = nullptr;
};

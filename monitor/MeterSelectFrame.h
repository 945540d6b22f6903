#pragma once

#include <QGroupBox>

class LinkEngine;
class QLabel;
class QTableWidget;

/// The "Select Meter" frame: the selected meter's number and the meter status list, one row
/// per usable meter with its last outcome. A click on a row asks the link to select it.
class MeterSelectFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit MeterSelectFrame(LinkEngine* engine, QWidget* parent = nullptr);

    /// Rebuilds the rows from the link's status rows (after the usable list changed).
    void rebuild();
    /// The selected meter's number as the frame shows it.
    QString selectedText() const;

private:
    void updateRow(int index);
    void onCellClicked(int row);

    LinkEngine* m_engine;
    QLabel* m_selected;
    QTableWidget* m_list;
};

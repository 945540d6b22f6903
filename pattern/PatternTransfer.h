#pragma once

#include "LinkRequest.h"

#include <QObject>

class LinkEngine;
class PatternTable;

/// The pattern editor's transfers to and from the selected meter. A download carries a copy of
/// the pattern as the editor showed it at the click, to the meter selected then; an upload
/// asks that meter for its pattern, which the link stores into the pattern table. Each
/// transfer ends with its message: answered ("... Complete.") or dropped by the link
/// ("... Fail."), or given up by the editor (cancel), after which nothing of it goes out and
/// a reply still on its way is not stored.
class PatternTransfer : public QObject
{
    Q_OBJECT
public:
    /// Why a download may not go now.
    enum class Refusal
    {
        None,
        Offline,        ///< the link is not online
        NotPolled,      ///< the selected meter's program state has not been read since
                        ///< the link came online
        ProgramRunning, ///< the selected meter runs its program (PROG 1)
    };

    explicit PatternTransfer(LinkEngine* engine, QObject* parent = nullptr);

    /// Whether the selected meter may take a pattern now, from its monitoring record.
    Refusal downloadRefusal() const;
    /// Posts the download of this copy to the selected meter, giving up a transfer still
    /// under way. A download the link refuses ends at once with "Pattern Data - Send Fail.".
    void download(const PatternTable& shown);
    /// Asks the selected meter for its pattern, giving up a transfer still under way. An
    /// upload the link refuses ends at once with "Pattern Data - Receive Fail.".
    void upload();
    /// Gives up the transfer under way, if any: nothing of it goes out later and no reply to
    /// it is stored. No message.
    void cancel();

    bool downloading() const { return m_downloadId != 0; }
    bool uploading() const { return m_uploadId != 0; }

signals:
    /// The message line's new text; empty when a transfer starts.
    void message(const QString& text);
    /// The meter took the download (the link's table now holds it in the meter's decimal
    /// point), or the upload is in the link's table: the editor shows the table again.
    void tableChanged();

private:
    int post(int kind, const PatternTable* pattern);
    void onAnswered(int id, int kind, int station);
    void onDropped(int id, int kind, int station, LinkRequest::Drop reason);

    LinkEngine* m_engine;
    int m_downloadId = 0;
    int m_uploadId = 0;
};

#pragma once

#include "LinkRequest.h"

#include <QObject>

class LinkEngine;
class PatternTable;

/// The pattern editor's transfers to and from its meter: the meter selected when the editor
/// opened (or when the link first came online, if it opened offline). A download carries a
/// copy of the pattern as the editor showed it at the click; an upload asks the meter for its
/// pattern, which the link stores into the pattern table. Each transfer ends with its message:
/// answered ("... Complete.") or dropped or refused by the link ("... Fail."), or given up by
/// the editor (cancel), after which nothing of it goes out and a reply still on its way is not
/// stored. A reconnect that selects another meter does not move the editor with it: the link
/// refuses the editor's meter while it is not the selected one.
class PatternTransfer : public QObject
{
    Q_OBJECT
public:
    /// Why a download may not go now.
    enum class Refusal
    {
        None,
        Offline,        ///< the link is not online
        NotPolled,      ///< the editor's meter's program state has not been read since
                        ///< the link came online
        ProgramRunning, ///< the editor's meter runs its program (PROG 1)
    };

    explicit PatternTransfer(LinkEngine* engine, QObject* parent = nullptr);

    /// Whether the editor's meter may take a pattern now, from its monitoring record. None
    /// when that meter is no longer the selected one: the link refuses the download then.
    Refusal downloadRefusal() const;
    /// Posts the download of this copy to the editor's meter, giving up a transfer still
    /// under way. A download the link refuses ends at once with "Pattern Data - Send Fail.".
    void download(const PatternTable& shown);
    /// Asks the editor's meter for its pattern, giving up a transfer still under way. An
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
    int m_station = 0; ///< the editor's meter; 0 until the link has selected one
    int m_downloadId = 0;
    int m_uploadId = 0;
};

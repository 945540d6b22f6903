#include "PatternTransfer.h"

#include "LinkEngine.h"
#include "PatternTable.h"

namespace {

constexpr int UploadKind = 30;
constexpr int DownloadKind = 200; // reads the meter's DP-P; the pattern write 201 follows
constexpr int PatternWriteKind = 201;

} // namespace

PatternTransfer::PatternTransfer(LinkEngine* engine, QObject* parent)
    : QObject(parent), m_engine(engine), m_station(engine->state().selectedStation)
{
    // Opened before the link selected a meter: the first one it selects is the editor's.
    connect(m_engine, &LinkEngine::onlineChanged, this, [this](bool online) {
        if (online && m_station == 0)
            m_station = m_engine->state().selectedStation;
    });
    connect(m_engine, &LinkEngine::requestAnswered, this, &PatternTransfer::onAnswered);
    connect(m_engine, &LinkEngine::requestDropped, this, &PatternTransfer::onDropped);
}

PatternTransfer::Refusal PatternTransfer::downloadRefusal() const
{
    if (!m_engine->isOnline())
        return Refusal::Offline;
    // A reconnect moved the selection to another meter: the link refuses the editor's meter,
    // and the download ends with its failure message rather than a word about a meter that
    // is not read while it is not selected.
    if (m_station != m_engine->state().selectedStation)
        return Refusal::None;
    const int index = int(m_engine->state().usableList.indexOf(m_station));
    const auto& monitoring = m_engine->tables().monitoring;
    if (index < 0 || index >= monitoring.size() || !monitoring[index].polled)
        return Refusal::NotPolled;
    if (monitoring[index].number(MonitoringRecord::PROG) == 1)
        return Refusal::ProgramRunning;
    return Refusal::None;
}

int PatternTransfer::post(int kind, const PatternTable* pattern)
{
    LinkRequest request;
    request.kind = kind;
    request.station = m_station;
    if (pattern)
        request.pattern = *pattern;
    return m_engine->post(request);
}

void PatternTransfer::download(const PatternTable& shown)
{
    cancel();
    emit message(QString());
    m_downloadId = post(DownloadKind, &shown);
    if (m_downloadId == 0)
        emit message(QStringLiteral("Pattern Data - Send Fail."));
}

void PatternTransfer::upload()
{
    cancel();
    emit message(QString());
    // The link stores a pattern read only while a window waits for it.
    m_engine->setWaitingWindow(true);
    m_uploadId = post(UploadKind, nullptr);
    if (m_uploadId == 0) {
        m_engine->setWaitingWindow(false);
        emit message(QStringLiteral("Pattern Data - Receive Fail."));
    }
}

void PatternTransfer::cancel()
{
    // Forgotten first: the drops the withdrawal reports are the editor's own doing.
    const bool wasDownloading = downloading();
    const bool wasUploading = uploading();
    m_downloadId = 0;
    m_uploadId = 0;
    if (wasDownloading)
        m_engine->withdraw({DownloadKind, PatternWriteKind});
    if (wasUploading) {
        // A read already on the line is still answered: with no window waiting, the link
        // does not store it.
        m_engine->setWaitingWindow(false);
        m_engine->withdraw({UploadKind});
    }
}

void PatternTransfer::onAnswered(int id, int kind, int /*station*/)
{
    if (id == 0)
        return;
    if (id == m_downloadId && kind == PatternWriteKind) {
        m_downloadId = 0;
        emit message(QStringLiteral("Pattern Data - Send Complete."));
        emit tableChanged();
    } else if (id == m_uploadId && kind == UploadKind) {
        m_uploadId = 0;
        m_engine->setWaitingWindow(false);
        emit message(QStringLiteral("Pattern Data - Receive Complete."));
        emit tableChanged();
    }
}

void PatternTransfer::onDropped(int id, int /*kind*/, int /*station*/, LinkRequest::Drop /*reason*/)
{
    if (id == 0)
        return;
    if (id == m_downloadId) {
        m_downloadId = 0;
        emit message(QStringLiteral("Pattern Data - Send Fail."));
    } else if (id == m_uploadId) {
        m_uploadId = 0;
        m_engine->setWaitingWindow(false);
        emit message(QStringLiteral("Pattern Data - Receive Fail."));
    }
}

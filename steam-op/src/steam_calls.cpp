#include "steam-op/src/steam_calls.hpp"

#include "rt/src/text.hpp"
#include "steam-op/src/log_line.hpp"
#include "steam-op/src/result_names.hpp"
#include "steam-op/src/steam_api.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarnik::steam_op {

namespace {

// Text from a buffer that Steam filled: up to the first NUL, invalid UTF-8
// replaced.
std::string buffer_text(const char* buf, std::size_t size) {
    std::size_t n = 0;
    while (n < size && buf[n] != '\0')
        ++n;
    return utf8_lossy(std::string_view(buf, n));
}

template <class T>
bool read_param(const std::uint8_t* param, int size, T& out) {
    if (!param || size < 0 || static_cast<std::size_t>(size) < sizeof(T))
        return false;
    std::memcpy(&out, param, sizeof(T));
    return true;
}

SteamAnswer answer_of(EResult r) {
    if (r == k_EResultOK)
        return {};
    return err(result_name(r));
}

} // namespace

SteamCalls::SteamCalls() = default;

SteamCalls::~SteamCalls() {
    SteamAPI_Shutdown();
}

Result<std::unique_ptr<SteamCalls>, AttachError> attach_to_steam() {
    std::string app = std::to_string(dayz_app_id);
    if (::setenv("SteamAppId", app.c_str(), 1) != 0 ||
        ::setenv("SteamGameId", app.c_str(), 1) != 0) {
        log_line("couldn't set SteamAppId and SteamGameId; ending");
        std::abort();
    }
    char message[k_cchSteamErrMsg];
    std::memset(message, 0, sizeof message);
    int r = SteamAPI_InitFlat(message);
    if (r != k_ESteamAPIInitResult_OK) {
        ErrorCode code = r == k_ESteamAPIInitResult_NoSteamClient ? ErrorCode::SteamNotRunning
                                                                  : ErrorCode::AttachFailed;
        return err(AttachError{code, buffer_text(message, sizeof message)});
    }
    SteamAPI_ManualDispatch_Init();
    return std::make_unique<SteamCalls>();
}

void SteamCalls::run_callbacks() {
    HSteamPipe pipe = SteamAPI_GetHSteamPipe();
    SteamAPI_ManualDispatch_RunFrame(pipe);
    CallbackMsg_t msg;
    while (SteamAPI_ManualDispatch_GetNextCallback(pipe, &msg)) {
        switch (msg.m_iCallback) {
        case k_iSteamAPICallCompleted:
            on_call_completed(pipe, msg.m_pubParam, msg.m_cubParam);
            break;
        case k_iDownloadItemResult:
            on_download_result(msg.m_pubParam, msg.m_cubParam);
            break;
        case k_iGetTicketForWebApiResponse:
            on_ticket(msg.m_pubParam, msg.m_cubParam);
            break;
        default:
            break;
        }
        SteamAPI_ManualDispatch_FreeLastCallback(pipe);
    }
}

void SteamCalls::on_call_completed(int pipe, const std::uint8_t* param, int size) {
    SteamAPICallCompleted_t done;
    if (!read_param(param, size, done))
        return;
    // Packed fields are copied out before use: a reference to one may be
    // misaligned.
    const SteamAPICall_t handle = done.m_hAsyncCall;
    PendingCall call;
    {
        std::lock_guard lk(mutex_);
        auto it = pending_calls_.find(handle);
        if (it == pending_calls_.end())
            return;
        call = it->second;
        pending_calls_.erase(it);
    }
    // Both subscribe and unsubscribe results start with the result code.
    std::uint8_t buf[sizeof(RemoteStorageSubscribePublishedFileResult_t)] = {};
    bool failed = false;
    bool got = SteamAPI_ManualDispatch_GetAPICallResult(pipe, handle, buf, call.size,
                                                        call.callback_id, &failed);
    SteamAnswer answer;
    if (!got || failed) {
        answer = err(std::string("IOFailure"));
    } else {
        RemoteStorageSubscribePublishedFileResult_t r;
        std::memcpy(&r, buf, sizeof r);
        answer = answer_of(r.m_eResult);
    }
    std::lock_guard lk(mutex_);
    call_answers_.insert_or_assign(call.request, std::move(answer));
}

void SteamCalls::on_download_result(const std::uint8_t* param, int size) {
    DownloadItemResult_t r;
    if (!read_param(param, size, r) || r.m_unAppID != dayz_app_id)
        return;
    const std::uint64_t id = r.m_nPublishedFileId;
    std::lock_guard lk(mutex_);
    download_results_.emplace_back(id, answer_of(r.m_eResult));
}

void SteamCalls::on_ticket(const std::uint8_t* param, int size) {
    GetTicketForWebApiResponse_t r;
    if (!read_param(param, size, r))
        return;
    std::lock_guard lk(mutex_);
    if (r.m_eResult == k_EResultOK) {
        const std::int32_t count = r.m_cubTicket;
        std::int32_t n = std::clamp<std::int32_t>(count, 0, sizeof r.m_rgubTicket);
        ticket_slot_.emplace(std::vector<std::uint8_t>(r.m_rgubTicket, r.m_rgubTicket + n));
    } else {
        ticket_slot_.emplace(err(result_name(r.m_eResult)));
    }
}

std::vector<std::uint64_t> SteamCalls::subscribed_items() {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    if (!ugc)
        return {};
    std::uint32_t n = SteamAPI_ISteamUGC_GetNumSubscribedItems(ugc, true);
    std::vector<std::uint64_t> ids(n);
    if (n == 0)
        return ids;
    std::uint32_t got = SteamAPI_ISteamUGC_GetSubscribedItems(ugc, ids.data(), n, true);
    ids.resize(std::min(got, n));
    return ids;
}

std::uint32_t SteamCalls::item_state(std::uint64_t id) {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    if (!ugc)
        return 0;
    return SteamAPI_ISteamUGC_GetItemState(ugc, id) & 63u;
}

std::optional<DownloadInfo> SteamCalls::item_download_info(std::uint64_t id) {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    DownloadInfo info;
    if (!ugc || !SteamAPI_ISteamUGC_GetItemDownloadInfo(ugc, id, &info.bytes, &info.total))
        return std::nullopt;
    return info;
}

std::optional<InstallInfo> SteamCalls::item_install_info(std::uint64_t id) {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    if (!ugc)
        return std::nullopt;
    std::vector<char> folder(4096, '\0');
    InstallInfo info;
    if (!SteamAPI_ISteamUGC_GetItemInstallInfo(ugc, id, &info.size, folder.data(), 4096,
                                               &info.time))
        return std::nullopt;
    info.folder = buffer_text(folder.data(), folder.size());
    return info;
}

std::uint64_t SteamCalls::start_call(std::uint64_t handle, int callback_id, int size) {
    std::lock_guard lk(mutex_);
    std::uint64_t request = next_request_++;
    if (handle == 0) {
        // Steam could not make the call at all: no answer will ever come,
        // so the call is refused now rather than after the time limit.
        call_answers_.insert_or_assign(request, err(std::string("Generic")));
    } else {
        pending_calls_.insert_or_assign(handle, PendingCall{request, callback_id, size});
    }
    return request;
}

std::uint64_t SteamCalls::subscribe_item(std::uint64_t id) {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    SteamAPICall_t h = ugc ? SteamAPI_ISteamUGC_SubscribeItem(ugc, id) : 0;
    return start_call(h, k_iRemoteStorageSubscribePublishedFileResult,
                      sizeof(RemoteStorageSubscribePublishedFileResult_t));
}

std::uint64_t SteamCalls::unsubscribe_item(std::uint64_t id) {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    SteamAPICall_t h = ugc ? SteamAPI_ISteamUGC_UnsubscribeItem(ugc, id) : 0;
    return start_call(h, k_iRemoteStorageUnsubscribePublishedFileResult,
                      sizeof(RemoteStorageUnsubscribePublishedFileResult_t));
}

std::optional<SteamAnswer> SteamCalls::take_call_result(std::uint64_t request) {
    std::lock_guard lk(mutex_);
    auto it = call_answers_.find(request);
    if (it == call_answers_.end())
        return std::nullopt;
    SteamAnswer a = std::move(it->second);
    call_answers_.erase(it);
    return a;
}

bool SteamCalls::download_item(std::uint64_t id) {
    ISteamUGC* ugc = SteamAPI_SteamUGC_v021();
    return ugc && SteamAPI_ISteamUGC_DownloadItem(ugc, id, true);
}

std::vector<std::pair<std::uint64_t, SteamAnswer>> SteamCalls::take_download_results() {
    std::lock_guard lk(mutex_);
    return std::exchange(download_results_, {});
}

void SteamCalls::suspend_downloads(bool suspend) {
    if (ISteamUGC* ugc = SteamAPI_SteamUGC_v021())
        SteamAPI_ISteamUGC_SuspendDownloads(ugc, suspend);
}

bool SteamCalls::is_subscribed_app(std::uint32_t app) {
    ISteamApps* apps = SteamAPI_SteamApps_v009();
    return apps && SteamAPI_ISteamApps_BIsSubscribedApp(apps, app);
}

bool SteamCalls::is_dlc_installed(std::uint32_t app) {
    ISteamApps* apps = SteamAPI_SteamApps_v009();
    return apps && SteamAPI_ISteamApps_BIsDlcInstalled(apps, app);
}

std::optional<std::string> SteamCalls::app_install_dir(std::uint32_t app) {
    ISteamApps* apps = SteamAPI_SteamApps_v009();
    if (!apps)
        return std::nullopt;
    std::vector<char> folder(2048, '\0');
    SteamAPI_ISteamApps_GetAppInstallDir(apps, app, folder.data(), 2048);
    std::string text = buffer_text(folder.data(), folder.size());
    if (text.empty())
        return std::nullopt;
    return text;
}

void SteamCalls::request_auth_ticket(const std::string& identity) {
    ISteamUser* user = SteamAPI_SteamUser_v023();
    if (!user)
        return;
    HAuthTicket h = SteamAPI_ISteamUser_GetAuthTicketForWebApi(user, identity.c_str());
    std::lock_guard lk(mutex_);
    active_ticket_ = h;
}

std::optional<Result<std::vector<std::uint8_t>, std::string>> SteamCalls::take_auth_ticket() {
    std::lock_guard lk(mutex_);
    return std::exchange(ticket_slot_, std::nullopt);
}

void SteamCalls::cancel_auth_ticket() {
    std::optional<std::uint32_t> h;
    {
        std::lock_guard lk(mutex_);
        h = std::exchange(active_ticket_, std::nullopt);
    }
    if (!h)
        return;
    if (ISteamUser* user = SteamAPI_SteamUser_v023())
        SteamAPI_ISteamUser_CancelAuthTicket(user, *h);
}

} // namespace tarnik::steam_op

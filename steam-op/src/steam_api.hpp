#pragma once
// The part of Valve's flat Steamworks interface (libsteam_api.so) that the
// helper calls, declared here from the library's published binary facts.
// On Linux every callback structure is packed to 4 bytes.

#include <cstddef>
#include <cstdint>

extern "C" {

using HSteamPipe = std::int32_t;
using HSteamUser = std::int32_t;
using SteamAPICall_t = std::uint64_t;
using PublishedFileId_t = std::uint64_t;
using AppId_t = std::uint32_t;
using HAuthTicket = std::uint32_t;
using EResult = std::int32_t;

// Opaque interface handles.
struct ISteamUGC;
struct ISteamApps;
struct ISteamUser;

#pragma pack(push, 4)
struct CallbackMsg_t {
    HSteamUser m_hSteamUser;
    std::int32_t m_iCallback;
    std::uint8_t* m_pubParam;
    std::int32_t m_cubParam;
};

struct SteamAPICallCompleted_t {
    SteamAPICall_t m_hAsyncCall;
    std::int32_t m_iCallback;
    std::uint32_t m_cubParam;
};

struct DownloadItemResult_t {
    AppId_t m_unAppID;
    PublishedFileId_t m_nPublishedFileId;
    EResult m_eResult;
};

struct RemoteStorageSubscribePublishedFileResult_t {
    EResult m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

struct RemoteStorageUnsubscribePublishedFileResult_t {
    EResult m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

struct GetTicketForWebApiResponse_t {
    HAuthTicket m_hAuthTicket;
    EResult m_eResult;
    std::int32_t m_cubTicket;
    std::uint8_t m_rgubTicket[2560];
};
#pragma pack(pop)

// ESteamAPIInitResult
enum : int {
    k_ESteamAPIInitResult_OK = 0,
    k_ESteamAPIInitResult_FailedGeneric = 1,
    k_ESteamAPIInitResult_NoSteamClient = 2,
    k_ESteamAPIInitResult_VersionMismatch = 3,
};
inline constexpr std::size_t k_cchSteamErrMsg = 1024;

inline constexpr int k_iSteamAPICallCompleted = 703;
inline constexpr int k_iDownloadItemResult = 3406;
inline constexpr int k_iRemoteStorageSubscribePublishedFileResult = 1313;
inline constexpr int k_iRemoteStorageUnsubscribePublishedFileResult = 1315;
inline constexpr int k_iGetTicketForWebApiResponse = 168;
inline constexpr EResult k_EResultOK = 1;

int SteamAPI_InitFlat(char* pOutErrMsg);
void SteamAPI_Shutdown();
void SteamAPI_ManualDispatch_Init();
HSteamPipe SteamAPI_GetHSteamPipe();
void SteamAPI_ManualDispatch_RunFrame(HSteamPipe hSteamPipe);
bool SteamAPI_ManualDispatch_GetNextCallback(HSteamPipe hSteamPipe, CallbackMsg_t* pCallbackMsg);
void SteamAPI_ManualDispatch_FreeLastCallback(HSteamPipe hSteamPipe);
bool SteamAPI_ManualDispatch_GetAPICallResult(HSteamPipe hSteamPipe, SteamAPICall_t hSteamAPICall,
                                              void* pCallback, int cubCallback,
                                              int iCallbackExpected, bool* pbFailed);

ISteamUGC* SteamAPI_SteamUGC_v021();
ISteamApps* SteamAPI_SteamApps_v009();
ISteamUser* SteamAPI_SteamUser_v023();

std::uint32_t SteamAPI_ISteamUGC_GetNumSubscribedItems(ISteamUGC* self,
                                                       bool bIncludeLocallyDisabled);
std::uint32_t SteamAPI_ISteamUGC_GetSubscribedItems(ISteamUGC* self,
                                                    PublishedFileId_t* pvecPublishedFileID,
                                                    std::uint32_t cMaxEntries,
                                                    bool bIncludeLocallyDisabled);
std::uint32_t SteamAPI_ISteamUGC_GetItemState(ISteamUGC* self, PublishedFileId_t nPublishedFileID);
bool SteamAPI_ISteamUGC_GetItemDownloadInfo(ISteamUGC* self, PublishedFileId_t nPublishedFileID,
                                            std::uint64_t* punBytesDownloaded,
                                            std::uint64_t* punBytesTotal);
bool SteamAPI_ISteamUGC_GetItemInstallInfo(ISteamUGC* self, PublishedFileId_t nPublishedFileID,
                                           std::uint64_t* punSizeOnDisk, char* pchFolder,
                                           std::uint32_t cchFolderSize,
                                           std::uint32_t* punTimeStamp);
SteamAPICall_t SteamAPI_ISteamUGC_SubscribeItem(ISteamUGC* self,
                                                PublishedFileId_t nPublishedFileID);
SteamAPICall_t SteamAPI_ISteamUGC_UnsubscribeItem(ISteamUGC* self,
                                                  PublishedFileId_t nPublishedFileID);
bool SteamAPI_ISteamUGC_DownloadItem(ISteamUGC* self, PublishedFileId_t nPublishedFileID,
                                     bool bHighPriority);
void SteamAPI_ISteamUGC_SuspendDownloads(ISteamUGC* self, bool bSuspend);

bool SteamAPI_ISteamApps_BIsSubscribedApp(ISteamApps* self, AppId_t appID);
bool SteamAPI_ISteamApps_BIsDlcInstalled(ISteamApps* self, AppId_t appID);
std::uint32_t SteamAPI_ISteamApps_GetAppInstallDir(ISteamApps* self, AppId_t appID, char* pchFolder,
                                                   std::uint32_t cchFolderBufferSize);

HAuthTicket SteamAPI_ISteamUser_GetAuthTicketForWebApi(ISteamUser* self, const char* pchIdentity);
void SteamAPI_ISteamUser_CancelAuthTicket(ISteamUser* self, HAuthTicket hAuthTicket);

} // extern "C"

static_assert(sizeof(CallbackMsg_t) == 20 && offsetof(CallbackMsg_t, m_pubParam) == 8 &&
              offsetof(CallbackMsg_t, m_cubParam) == 16);
static_assert(sizeof(SteamAPICallCompleted_t) == 16 &&
              offsetof(SteamAPICallCompleted_t, m_iCallback) == 8);
static_assert(sizeof(DownloadItemResult_t) == 16 &&
              offsetof(DownloadItemResult_t, m_nPublishedFileId) == 4 &&
              offsetof(DownloadItemResult_t, m_eResult) == 12);
static_assert(sizeof(RemoteStorageSubscribePublishedFileResult_t) == 12 &&
              offsetof(RemoteStorageSubscribePublishedFileResult_t, m_nPublishedFileId) == 4);
static_assert(sizeof(RemoteStorageUnsubscribePublishedFileResult_t) == 12);
static_assert(sizeof(GetTicketForWebApiResponse_t) == 2572 &&
              offsetof(GetTicketForWebApiResponse_t, m_rgubTicket) == 12);

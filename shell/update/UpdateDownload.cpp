/*
 * Fetches one file per call with a blocking libcurl transfer and streams it into a file the caller
 * has opened and keeps owning. The address is assembled and checked part by part before any
 * connection is made, then the options are set and the transfer runs. Data reaches the target
 * through WriteToFile, which shares a TSink with the download function so that a disk error can be
 * told from a network error. A failed call may leave part of the data in the target.
 */
#include "shell/update/UpdateDownload.h"

#include "shell/update/SelfUpdate.h"

#include <QFileDevice>
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// The global setup must come before any other libcurl call and must not run twice at once;
// call_once keeps both rules when several threads download.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlDeleter {
  void operator()(CURL* A) const { curl_easy_cleanup(A); }
  void operator()(CURLU* A) const { curl_url_cleanup(A); }
  void operator()(curl_slist* A) const { curl_slist_free_all(A); }
};

// Failed is needed because libcurl reports a refused write only as a general write error, without
// the file's own reason.
struct TSink {
  QFileDevice* File;
  bool Failed = false;
};

// Returning a count other than the one offered makes libcurl stop the transfer, so a full disk
// ends the download at the first short write.
size_t WriteToFile(char* AData, size_t ASize, size_t ACount, void* AUser) {
  auto* sink = static_cast<TSink*>(AUser);
  const qint64 n = qint64(ASize * ACount);
  if (sink->File->write(AData, n) != n) {
    sink->Failed = true;
    return 0;
  }
  return size_t(n);
}

// A header value goes out on one line.
QByteArray HeaderValue(const QString& AText) {
  // Control characters become blanks, so a name such as "A\r\nB" goes out as "A  B" and cannot
  // begin a second header line.
  QString s = AText;
  for (QChar& c : s)
    if (c < u' ' || c == QChar(0x7f)) c = u' ';
  return s.toUtf8();
}

}  // namespace

bool DownloadUpdateFile(const TUpdateEntry& AEntry, const QString& ASchoolName, QFileDevice& ATarget,
                        QString& AError) {
  InitCurlOnce();
  const bool http = AEntry.Method == 1;
  // The address handle is declared first so that it is destroyed last: the transfer handle refers
  // to it and does not take it over.
  std::unique_ptr<CURLU, TCurlDeleter> url(curl_url());
  std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
  if (!url || !curl) {
    AError = QStringLiteral("libcurl could not start");
    return false;
  }
  const auto part = [&](CURLUPart APart, const QString& AValue, unsigned AFlags) {
    const CURLUcode rc = curl_url_set(url.get(), APart, AValue.toUtf8().constData(), AFlags);
    if (rc != CURLUE_OK) AError = QStringLiteral("bad address part %1: %2").arg(AValue, curl_url_strerror(rc));
    return rc == CURLUE_OK;
  };
  // The address is built from its parts, so no item of the entry can
  // change the scheme, the host or the credentials.
  if (!part(CURLUPART_SCHEME, http ? QStringLiteral("http") : QStringLiteral("ftp"), 0)) return false;
  if (!part(CURLUPART_HOST, AEntry.Location.trimmed(), 0)) return false;
  // For FTP, port 0 leaves the part out and libcurl takes 21.
  if (http || AEntry.Port != 0)
    if (!part(CURLUPART_PORT, QString::number(AEntry.Port), 0)) return false;
  const QString path = http ? AEntry.FileName : u'/' + AEntry.FileName;
  if (!part(CURLUPART_PATH, path, CURLU_URLENCODE)) return false;

  CURL* c = curl.get();
  std::unique_ptr<curl_slist, TCurlDeleter> headers;
  TSink sink{&ATarget};
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, http ? "http" : "ftp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 600L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const QByteArray login = AEntry.Login.toUtf8(), pass = AEntry.Pass.toUtf8();
  if (http) {
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tarvo");
    // Without this, the page a server sends with a 404 would be stored as the file and the call
    // would succeed.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_slist* list = curl_slist_append(nullptr, "Accept: text/html, */*");
    // "Name;" is libcurl's way to send a header with an empty value.
    const QByteArray school = HeaderValue(ASchoolName).trimmed();
    list = curl_slist_append(list, (school.isEmpty() ? QByteArray("Schoolname;") : "Schoolname: " + school).constData());
    // libcurl does not copy the list, so it must live until the transfer has ended.
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    if (!AEntry.Login.isEmpty()) {
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
      curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
      curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
  } else {
    // Passive mode is libcurl's default (no CURLOPT_FTPPORT).
    curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
  }
  const CURLcode rc = curl_easy_perform(c);
  char* effective = nullptr;
  // The login was given as options and not as address parts, so this text can go into AError
  // without it.
  curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
  const QString where = QString::fromUtf8(effective ? effective : "");
  // This test comes before the one of rc: a failed write sets both, and only the file knows the
  // cause.
  if (sink.Failed) {
    AError = QStringLiteral("%1: the file could not be written: %2").arg(where, ATarget.errorString());
    return false;
  }
  if (rc != CURLE_OK) {
    AError = QStringLiteral("%1: %2").arg(where, QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)));
    return false;
  }
  // Buffered bytes may reach the disk only here, so a late write error still fails the download.
  if (!ATarget.flush()) {
    AError = QStringLiteral("%1: the file could not be written: %2").arg(where, ATarget.errorString());
    return false;
  }
  return true;
}

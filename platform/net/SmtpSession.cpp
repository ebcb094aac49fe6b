#include "platform/net/SmtpSession.h"
#include "platform/rtl/Clock.h"
#include <QDateTime>
#include "platform/rtl/LazyLibrary.h"
// Only the declarations: the library is opened on first use.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace {

// The mail library's functions, loaded when the first session opens: a program start
// that sends no mail does not load it (nor what it loads in turn).
struct TCurlFunctions {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

TCurlFunctions LoadCurl() {
  static TLazyLibrary library("libcurl.so.4");
  TCurlFunctions functions{};
  functions.global_init = library.Function<decltype(curl_global_init)>("curl_global_init");
  functions.easy_init = library.Function<decltype(curl_easy_init)>("curl_easy_init");
  functions.easy_setopt = library.Function<decltype(curl_easy_setopt)>("curl_easy_setopt");
  functions.easy_perform = library.Function<decltype(curl_easy_perform)>("curl_easy_perform");
  functions.easy_cleanup = library.Function<decltype(curl_easy_cleanup)>("curl_easy_cleanup");
  functions.slist_append = library.Function<decltype(curl_slist_append)>("curl_slist_append");
  functions.slist_free_all = library.Function<decltype(curl_slist_free_all)>("curl_slist_free_all");
  functions.global_init(CURL_GLOBAL_DEFAULT);
  return functions;
}

// A library that cannot be loaded is a mail failure like any other, with its reason.
const TCurlFunctions& Curl() {
  try {
    static const TCurlFunctions functions = LoadCurl();
    return functions;
  } catch (const ELibraryNotFound& E) {
    throw ESmtpError(E.Message());
  }
}

// The address inside "Name <addr>", or the text itself.
QByteArray EnvelopeAddress(const String& Address) {
  const qsizetype Open = Address.lastIndexOf(u'<');
  const qsizetype Close = Address.lastIndexOf(u'>');
  const String Bare = Open >= 0 && Close > Open ? Address.mid(Open + 1, Close - Open - 1) : Address.trimmed();
  return "<" + Bare.trimmed().toUtf8() + ">";
}

}  // namespace

struct TSmtpSession::TState {
  TSmtpSettings Settings;
  CURL* Handle = nullptr;
  // Every line the server sent during the last request.
  QList<QByteArray> Replies;
  QByteArray Upload;
  qsizetype UploadAt = 0;
  std::function<void()>* Idle = nullptr;
  bool Cancel = false;
  // When the server last sent something or the mail's body last moved; a
  // wait longer than the command timeout ends the request, the goodbye that
  // closes a connection included.
  Int64 LastActivity = 0;
  bool TimedOut = false;

  void Touch() { LastActivity = TClock::Current().TickCount(); }

  // Runs one request with the wait bounds reset.
  CURLcode Perform() {
    Replies.clear();
    TimedOut = false;
    Touch();
    const CURLcode Code = Curl().easy_perform(Handle);
    return Code == CURLE_ABORTED_BY_CALLBACK && TimedOut ? CURLE_OPERATION_TIMEDOUT : Code;
  }

  ~TState() { Close(); }

  void Close() {
    if (Handle) Curl().easy_cleanup(Handle);
    Handle = nullptr;
  }

  String LastAnswer() const {
    for (qsizetype At = Replies.size() - 1; At >= 0; --At) {
      const QByteArray Line = Replies.at(At).trimmed();
      if (!Line.isEmpty()) return String::fromUtf8(Line);
    }
    return String();
  }

  // The last refusal (a 4xx or 5xx reply) the server sent; the last reply when none.
  String RefusalAnswer() const {
    for (qsizetype At = Replies.size() - 1; At >= 0; --At) {
      const QByteArray Line = Replies.at(At).trimmed();
      if (Line.size() >= 3 && (Line[0] == '4' || Line[0] == '5')) return String::fromUtf8(Line);
    }
    return LastAnswer();
  }

  // The refusal the server sent, when it refused: a 4xx or 5xx answer other
  // than 421, which is the server closing the connection.
  String Refusal() const {
    const String Answer = RefusalAnswer();
    const bool Refused = Answer.size() >= 3 && (Answer[0] == u'4' || Answer[0] == u'5') && !Answer.startsWith(QStringLiteral("421"));
    return Refused ? Answer : String();
  }

  String Server() const { return QStringLiteral("%1:%2").arg(Settings.Host.trimmed()).arg(Settings.Port); }

  // Why a request failed, in the clerk's words; the server's own answer is
  // added only when it refused something.
  String Reason(CURLcode Code) const {
    switch (Code) {
      case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("找不到邮件服务器 %1").arg(Settings.Host.trimmed());
      case CURLE_COULDNT_CONNECT: return QStringLiteral("无法连接邮件服务器 %1（服务器没有运行或拒绝连接）").arg(Server());
      case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("邮件服务器 %1 没有应答（已等待 %2 秒）")
            .arg(Server())
            .arg((TClock::Current().TickCount() - LastActivity + 500) / 1000);
      case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("邮件服务器 %1 的证书未通过验证，连接不安全").arg(Server());
      case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("与邮件服务器 %1 建立加密连接失败").arg(Server());
      case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("发送已停止");
      case CURLE_LOGIN_DENIED:
        return QStringLiteral("邮件服务器拒绝了用户名或密码（%1）").arg(Refusal().isEmpty() ? Server() : Refusal());
      default: break;
    }
    const String Answer = Refusal();
    if (!Answer.isEmpty()) return QStringLiteral("邮件服务器拒绝（%1）").arg(Answer);
    switch (Code) {
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("与邮件服务器 %1 的连接中断").arg(Server());
      default: return QStringLiteral("与邮件服务器 %1 通信失败（错误代码 %2）").arg(Server()).arg(int(Code));
    }
  }

  static int Debug(CURL*, curl_infotype Type, char* Data, size_t Size, void* User) {
    auto* State = static_cast<TState*>(User);
    if (Type == CURLINFO_HEADER_IN) State->Replies.append(QByteArray(Data, qsizetype(Size)));
    // Commands going out are no sign of life: the wait for their answer runs on.
    if (Type == CURLINFO_HEADER_IN || Type == CURLINFO_DATA_IN || Type == CURLINFO_SSL_DATA_IN || Type == CURLINFO_DATA_OUT)
      State->Touch();
    return 0;
  }

  static size_t Read(char* Buffer, size_t Size, size_t Count, void* User) {
    auto* State = static_cast<TState*>(User);
    const qsizetype Left = State->Upload.size() - State->UploadAt;
    const qsizetype Length = std::min<qsizetype>(Left, qsizetype(Size * Count));
    std::memcpy(Buffer, State->Upload.constData() + State->UploadAt, size_t(Length));
    State->UploadAt += Length;
    return size_t(Length);
  }

  static int Progress(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* State = static_cast<TState*>(User);
    if (State->Idle && *State->Idle) (*State->Idle)();
    if (State->Cancel) return 1;
    if (TClock::Current().TickCount() - State->LastActivity > Int64(State->Settings.CommandTimeout) * 1000) {
      State->TimedOut = true;
      return 1;
    }
    return 0;
  }

  // A handle set up for the server; the connection it opens is kept for the
  // following requests on the same handle.
  void Open() {
    Handle = Curl().easy_init();
    if (!Handle) throw ESmtpError(QStringLiteral("邮件程序库不能建立会话"));
    const bool Implicit = Settings.ImplicitTls;
    const QByteArray Url = (Implicit ? "smtps://" : "smtp://") + Settings.Host.trimmed().toUtf8() + ":" +
                           QByteArray::number(Settings.Port);
    Curl().easy_setopt(Handle, CURLOPT_URL, Url.constData());
    // Credentials never travel in clear text: with a login the session
    // must be encrypted; without one, salaries go in plain text only when allowed.
    if (!Implicit)
      Curl().easy_setopt(Handle, CURLOPT_USE_SSL,
                       long(Settings.Login || !Settings.AllowPlain ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    Curl().easy_setopt(Handle, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(Handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Settings.CaFile.isEmpty()) Curl().easy_setopt(Handle, CURLOPT_CAINFO, Settings.CaFile.toLocal8Bit().constData());
    if (Settings.Login) {
      Curl().easy_setopt(Handle, CURLOPT_USERNAME, Settings.Username.toUtf8().constData());
      Curl().easy_setopt(Handle, CURLOPT_PASSWORD, Settings.Password.toUtf8().constData());
      Curl().easy_setopt(Handle, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    // Every wait is bounded: the connection, each answer of the server, and
    // an upload that stops moving.
    Curl().easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT, long(Settings.ConnectTimeout));
    Curl().easy_setopt(Handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(Settings.CommandTimeout));
    Curl().easy_setopt(Handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(Handle, CURLOPT_LOW_SPEED_TIME, long(Settings.CommandTimeout));
    Curl().easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(Handle, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(Handle, CURLOPT_DEBUGFUNCTION, &TState::Debug);
    Curl().easy_setopt(Handle, CURLOPT_DEBUGDATA, this);
    Curl().easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, &TState::Progress);
    Curl().easy_setopt(Handle, CURLOPT_XFERINFODATA, this);
    Curl().easy_setopt(Handle, CURLOPT_READFUNCTION, &TState::Read);
    Curl().easy_setopt(Handle, CURLOPT_READDATA, this);
  }
};

TSmtpSession::TSmtpSession(const TSmtpSettings& Settings) : FState(std::make_unique<TState>()) {
  FState->Settings = Settings;
  FState->Idle = &OnIdle;
}

TSmtpSession::~TSmtpSession() = default;

bool TSmtpSession::Connected() const { return FState->Handle != nullptr; }

void TSmtpSession::Connect() {
  Disconnect();
  FState->Cancel = false;
  FState->Open();
  // A NOOP after the greeting, STARTTLS and authentication proves the
  // session works before any mail is handed over.
  Curl().easy_setopt(FState->Handle, CURLOPT_CUSTOMREQUEST, "NOOP");
  Curl().easy_setopt(FState->Handle, CURLOPT_NOBODY, 1L);
  const CURLcode Code = FState->Perform();
  Curl().easy_setopt(FState->Handle, CURLOPT_CUSTOMREQUEST, nullptr);
  Curl().easy_setopt(FState->Handle, CURLOPT_NOBODY, 0L);
  if (Code == CURLE_OK) return;
  const String Reason = FState->Reason(Code);
  FState->Close();
  const String Server = FState->Server();
  if (Code == CURLE_ABORTED_BY_CALLBACK) throw ESmtpCancelled(Reason);
  if (Code == CURLE_USE_SSL_FAILED && FState->Settings.Login)
    throw ESmtpError(QStringLiteral("服务器不支持加密连接（STARTTLS），为保护密码，用户名和密码不会以明文发送。"
                                    "请改用服务器的加密端口（如 465）或支持 STARTTLS 的服务器。（%1）")
                         .arg(Server));
  if (Code == CURLE_USE_SSL_FAILED)
    throw ESmtpNoEncryption(QStringLiteral("邮件服务器 %1 不支持加密连接（STARTTLS），邮件将以明文发送，"
                                           "途中可能被他人看到。")
                                .arg(Server));
  throw ESmtpError(Reason);
}

TSmtpResult TSmtpSession::Send(const TMailMessage& Message) {
  if (!FState->Handle) throw ESmtpError(QStringLiteral("邮件会话尚未建立"));
  if (FState->Cancel) return TSmtpResult{soCancelled, FState->Reason(CURLE_ABORTED_BY_CALLBACK)};
  FState->Upload = ComposeMailMessage(Message, QDateTime::currentDateTime());
  FState->UploadAt = 0;
  const QByteArray From = EnvelopeAddress(Message.From);
  curl_slist* Recipients = nullptr;
  for (const String& Recipient : Message.Recipients)
    Recipients = Curl().slist_append(Recipients, EnvelopeAddress(Recipient).constData());
  CURL* Handle = FState->Handle;
  Curl().easy_setopt(Handle, CURLOPT_MAIL_FROM, From.constData());
  Curl().easy_setopt(Handle, CURLOPT_MAIL_RCPT, Recipients);
  Curl().easy_setopt(Handle, CURLOPT_UPLOAD, 1L);
  Curl().easy_setopt(Handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(FState->Upload.size()));
  const CURLcode Code = FState->Perform();
  Curl().easy_setopt(Handle, CURLOPT_MAIL_RCPT, nullptr);
  Curl().easy_setopt(Handle, CURLOPT_UPLOAD, 0L);
  Curl().slist_free_all(Recipients);
  FState->Upload.clear();
  if (Code == CURLE_OK) return TSmtpResult{soSent, FState->LastAnswer()};
  if (Code == CURLE_ABORTED_BY_CALLBACK) return TSmtpResult{soCancelled, FState->Reason(Code)};
  // A refusal leaves the connection usable; anything else means the server
  // could not be reached or stopped answering.
  const bool Refused = Code != CURLE_OPERATION_TIMEDOUT && !FState->Refusal().isEmpty();
  return TSmtpResult{Refused ? soRefused : soNoConnection, FState->Reason(Code)};
}

void TSmtpSession::Disconnect() { FState->Close(); }

void TSmtpSession::Cancel() { FState->Cancel = true; }

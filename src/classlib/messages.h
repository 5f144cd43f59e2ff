// The class library's own message texts (compiled to code page 932).
#pragma once

namespace messages {
constexpr const char kInvalidInteger[] = "'%s' は整数ではありません";
constexpr const char kInvalidCast[] = "無効なクラス型キャストです";
constexpr const char kFOpenError[] = "ファイル %s は開けません";
constexpr const char kFCreateError[] = "ファイル %s を作成できません";
constexpr const char kReadError[] = "ストリームの読み込みエラー";
constexpr const char kWriteError[] = "ストリームへの書き込みエラー";
constexpr const char kFileNotFound[] = "ファイルが見つかりません";
constexpr const char kPathNotFound[] = "パスが見つかりません";
constexpr const char kTooManyOpenFiles[] = "開いているファイルが多すぎます";
constexpr const char kAccessDenied[] = "ファイルへのアクセスが拒否されました";
constexpr const char kDiskFull[] = "ディスクがいっぱいです";
constexpr const char kInOutError[] = "I/O エラー %d";
}  // namespace messages

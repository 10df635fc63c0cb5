// Run-time words of the login screens, Simplified and Traditional.
#include "login/login_texts.h"

namespace court::login {

namespace {

struct Words {
  std::string_view cn;
  std::string_view tw;
};

std::string_view pick(Region region, const Words& w) { return region == Region::zh_tw ? w.tw : w.cn; }

Words words_of(LoginText text) {
  switch (text) {
    case LoginText::empty_name: return {"请输入账号", "請輸入帳號"};
    case LoginText::empty_password: return {"请输入密码", "請輸入密碼"};
    case LoginText::no_zone: return {"暂无可用区服", "暫無可用區服"};
    case LoginText::update_checking: return {"正在检查更新", "正在檢查更新"};
    case LoginText::update_loading: return {"正在下载资源", "正在下載資源"};
    case LoginText::update_done: return {"更新完成", "更新完成"};
    case LoginText::update_failed: return {"更新失败", "更新失敗"};
    case LoginText::update_retry: return {"更新失败，请点击进度条重试", "更新失敗，請點擊進度條重試"};
    case LoginText::version_current: return {"当前版本：", "目前版本："};
    case LoginText::version_newest: return {"最新版本：", "最新版本："};
  }
  return {"", ""};
}

Words words_of(service::Reason reason) {
  using service::Reason;
  switch (reason) {
    case Reason::bad_name: return {"账号格式不正确", "帳號格式不正確"};
    case Reason::bad_password: return {"密码需6-20位", "密碼需6-20位"};
    case Reason::name_taken: return {"账号已被注册", "帳號已被註冊"};
    case Reason::wrong_credentials: return {"账号或密码错误", "帳號或密碼錯誤"};
    case Reason::unknown_device: return {"设备未绑定账号", "裝置未綁定帳號"};
    case Reason::unknown_session: return {"登录已失效", "登入已失效"};
    case Reason::unknown_zone: return {"区服不存在", "區服不存在"};
    case Reason::no_zone: return {"暂无可用区服", "暫無可用區服"};
    case Reason::service_fault: return {"服务器异常", "伺服器異常"};
    case Reason::bad_role_name: return {"角色名不可用", "角色名不可用"};
    case Reason::role_name_taken: return {"角色名已存在", "角色名已存在"};
    case Reason::bad_role_choice: return {"职业性别无效", "職業性別無效"};
    case Reason::role_exists: return {"角色已存在", "角色已存在"};
    case Reason::timeout: return {"连接超时", "連線逾時"};
  }
  return {"", ""};
}

}  // namespace

std::string_view login_text(Region region, LoginText text) { return pick(region, words_of(text)); }

std::string_view reason_text(Region region, service::Reason reason) { return pick(region, words_of(reason)); }

std::string_view update_stage_text(Region region, platform::UpdateStage stage) {
  switch (stage) {
    case platform::UpdateStage::checking: return login_text(region, LoginText::update_checking);
    case platform::UpdateStage::downloading: return login_text(region, LoginText::update_loading);
    case platform::UpdateStage::done: return login_text(region, LoginText::update_done);
    case platform::UpdateStage::failed: return login_text(region, LoginText::update_failed);
  }
  return {};
}

std::string update_progress_text(Region region, const platform::UpdateProgress& progress) {
  if (progress.stage != platform::UpdateStage::downloading) return std::string(update_stage_text(region, progress.stage));
  std::string_view lead = region == Region::zh_tw ? "正在下載 " : "正在下载 ";
  return std::string(lead) + std::to_string(progress.percent) + "%";
}

}  // namespace court::login

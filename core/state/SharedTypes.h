#pragma once

namespace korvane {

// A gateway's state, and the state of all gateways together (`GatewayStatus`).
enum class TStatus { sOnline, sOffline, sInaktiv, sService };

// The gateway's authentication method; stored in the settings file by the value's name.
enum class TLoginType { lPlain, lLogin, lCramMD5 };

}  // namespace korvane

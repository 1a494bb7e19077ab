#pragma once

// The notification permission as the nudges see it.
enum class NudgeAuthorizationStatus { notDetermined, denied, authorized };

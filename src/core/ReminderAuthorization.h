#pragma once

// The notification permission as the inactivity reminder sees it.
enum class ReminderAuthorization { notDetermined, denied, authorized };

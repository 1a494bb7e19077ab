#pragma once

// How an alert asks for the user's attention when it is shown.
enum class KelAlertUrgency { none, normalRequestAttention, urgentRequestAttention, bringToFront };

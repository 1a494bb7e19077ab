#pragma once

// The application's windows, apart from the two floating panels, in their order.
enum class AppWindow { main, projects, stats, settings, help, whatsNew, recovery };

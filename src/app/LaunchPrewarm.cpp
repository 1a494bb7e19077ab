#include "LaunchPrewarm.h"

#include "platform/LocalizedText.h"

#include <fontconfig/fontconfig.h>

LaunchPrewarm::LaunchPrewarm()
    : m_thread([] {
          preloadLocalizedText();
          // Qt's font database calls FcInit too; the configuration it would parse is then in place.
          FcInit();
      })
{
}

LaunchPrewarm::~LaunchPrewarm()
{
    m_thread.join();
}

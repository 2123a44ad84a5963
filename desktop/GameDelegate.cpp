// GameDelegate: forwards every engine callback to the game's AppDelegate.
#include "GameDelegate.h"

#include "DesktopOptions.h"
#include "app/AppDelegate.h"
#include "engine/base/DiagnosticLog.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopServiceConfig.h"

namespace {

// The constructor does the whole set-up in a fixed order and creates the game last, so m_game is
// non-null for every callback until the destructor resets it.
class DesktopGameDelegate : public ve::ApplicationDelegate {
public:
    DesktopGameDelegate()
    {
        const DesktopOptions& options = desktopOptions();
        DesktopHostConfig config;
        config.lang = options.language;
        config.country = options.country;
        config.verbose = options.verbose;
        config.playerName = options.playerName;
        config.openLinks = options.openLinks;
        config.moreCatalogUrl = options.moreCatalogUrl;
        DesktopServiceConfig service;
        service.address = options.serviceAddress.empty() ? "127.0.0.1:7401" : options.serviceAddress;
        service.startIfAbsent = options.serviceAddress.empty();
        service.caFile = options.serviceCa;
        // The empty case is kept empty, since appending to it would give "/service" at the file
        // system root; "/tmp/v" gives "/tmp/v/service".
        service.dataDir = options.dataDir.empty() ? std::string() : options.dataDir + "/service";
        service.assetsDir = options.assetsDir;
        service.practice = !options.noPractice;
        service.verbose = options.verbose;
        // The service settings are stored before the host is installed, and the host before
        // AppDelegate is constructed, so the game's constructor already runs with both in place.
        setDesktopServiceConfig(service);
        installDesktopHost(config);
        ve::setDiagnosticLogging(options.verbose);
        m_game = std::make_unique<AppDelegate>();
    }

    // The host goes right after the game: its connection thread and the service run inside
    // stop here, while the engine they post to still exists, not among the static objects.
    ~DesktopGameDelegate() override
    {
        // Members are destroyed only after this body ends, so without the explicit reset the host
        // would be removed while the game still exists.
        m_game.reset();
        setHost(nullptr);
    }

    void initContextAttributes() override { m_game->initContextAttributes(); }
    bool applicationDidFinishLaunching() override
    {
        const bool launched = m_game->applicationDidFinishLaunching();
        // A failed launch is returned as it is, and the host is not told of it.
        if (launched) {
            desktopHostLaunched();
        }
        return launched;
    }
    void applicationDidEnterBackground() override { m_game->applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { m_game->applicationWillEnterForeground(); }
    void applicationScreenSizeChanged(int width, int height) override
    {
        m_game->applicationScreenSizeChanged(width, height);
    }

private:
    std::unique_ptr<AppDelegate> m_game;
};

}  // namespace

std::unique_ptr<ve::ApplicationDelegate> createGameDelegate()
{
    return std::make_unique<DesktopGameDelegate>();
}

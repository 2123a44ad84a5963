// The calls the game makes to its host: advertising, store and web links, sharing, analytics,
// short notices, device queries, the network check, the game-service request and the calls
// of the consent and cross-promotion components. Engine thread only; each call is
// synchronous and, without a host method to call, does nothing and returns its default.
#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

void showAd(int kind);                 // the banner; kind is always 0
void hideAd();
int showMidAd(int kind);               // the medium advertisement; 0 without a host
void hideMidAd();
void showFullAd();
void plusBtn_visible(bool visible, bool enabled);
void goMarketApp(int store, const std::string& packageId);  // store is always 4
void gomyapp();                        // this game's own store page
void goGoogleZorvane();
void goZorvaneYouTube();
bool checkNet();                       // false without a host
void sendTrackerInfo(const std::string& screen, const std::string& area,
                     const std::string& action, const std::string& label, int64_t count);
void sendTrackerScreenInfo(const std::string& screen);
void openUrl(const std::string& address);
void toast(const std::string& text);
void goshare(int kind);                // kind is always 4
std::string getDeviceCountry();        // "" without a host
std::string getDeviceLanguage();
std::string getDeviceUuid();

// Sends a game-service request (an object with a "command" member) as its styled JSON text
// and returns the parsed reply; {"ret_code": "50001"} when the host cannot be called or its
// reply is not JSON.
Json::Value zvPlayGameMessage(const Json::Value& request);

// Consent component.
std::string gdpr_getDeviceCountry();
void gdpr_openUrl(const std::string& address);

// Cross-promotion component.
void cross_goMarketApp(int store, const std::string& packageId);
void cross_sendAnalytics(const std::string& eventName, const std::string& jsonText);

// This game's package id, opened by gomyapp.
inline constexpr const char* kOwnPackageId = "com.zorvane.velmstone";
// The reply code of a host that could not be reached or did not answer with JSON.
inline constexpr const char* kHostUnreachableCode = "50001";

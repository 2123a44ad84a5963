// A headless match on the play scene: the play fixture with a host that records every
// game-service request, a level-0 stage file long enough for every match map, and helpers that
// deliver the other device's messages and host reports as the host's bridge would.
#pragma once

#include <json/value.h>

#include <mutex>

#include "PlayFixture.h"
#include "engine/files/JsonText.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/PlayerDataInfo.h"

// Records "zvPlayGameMessage" requests and notices; every other call is unanswered.
class MatchHost : public Host {
public:
    std::optional<HostValue> callStatic(const HostMethod& method, const std::vector<HostValue>& arguments) override
    {
        const std::string name = method.wrapper;
        const std::string text = arguments.empty() ? std::string() : hostValueText(arguments.front());
        if (name == "zvPlayGameMessage") {
            Json::Value request;
            if (ve::parseJsonObject(text, request)) requests.push_back(request);
            return HostValue(std::string("{\"ret_code\": \"0\"}"));
        }
        if (name == "toast") toasts.push_back(text);
        if (name == "getDeviceCountry") return HostValue(country);
        return std::nullopt;
    }

    // The payloads sent to the other device, decoded, in order.
    std::vector<match::MatchMessage> sent() const
    {
        std::vector<match::MatchMessage> out;
        for (const Json::Value& request : requests) {
            if (request["command"].asString() != "sendmessage") continue;
            match::MatchMessage message;
            if (match::decodeMatchMessage(request["ret_msg"].asString(), message)) out.push_back(message);
        }
        return out;
    }
    std::vector<match::MatchMessage> sentOf(match::MatchCommand command) const
    {
        std::vector<match::MatchMessage> out;
        for (const match::MatchMessage& message : sent()) {
            if (message.command == command) out.push_back(message);
        }
        return out;
    }
    // Requests with this command (other than the relayed messages).
    std::vector<Json::Value> requestsOf(const std::string& command) const
    {
        std::vector<Json::Value> out;
        for (const Json::Value& request : requests) {
            if (request["command"].asString() == command) out.push_back(request);
        }
        return out;
    }

    std::vector<Json::Value> requests;
    std::vector<std::string> toasts;
    std::string country = "KR";
};

class MatchFixture : public PlayFixture {
public:
    static constexpr int kStageCount = 170;

    MatchFixture()
    {
        auto host = std::make_unique<MatchHost>();
        m_matchHost = host.get();
        setHost(std::move(host));
        writeStages(0, std::vector<DrawnStage>(kStageCount, twoMoveStage()));
    }

    ~MatchFixture() { PlayScene::m_gamemode = 0; }

    // Opens the play scene in a match as the host player or the other one.
    PlayScene* enter(bool host, const std::string& oppName = "Rival", const std::string& oppCountry = "jp")
    {
        app().setStartFlag(host);
        app().m_oppInfo->m_name = oppName;
        app().m_oppInfo->m_country = oppCountry;
        app().m_myInfo->m_country = "kr";
        PlayScene::m_gamemode = 1;
        kit().runScene(PlayScene::scene());
        kit().stepFrames(2);
        return scene();
    }

    // Delivers a text from the other device; returns after the bridge has dispatched it.
    void deliver(const std::string& payload)
    {
        Json::Value event(Json::objectValue);
        event["command"] = "onmessage";
        event["ret_code"] = "0";
        event["ret_msg"] = payload;
        app().ZvPlayGameMessageEnd(match::styledText(event));
    }
    void deliverJson(const Json::Value& payload) { deliver(match::styledText(payload)); }
    void report(const std::string& kind)
    {
        Json::Value data(Json::objectValue);
        data["setdatacom"] = kind;
        Json::Value event(Json::objectValue);
        event["command"] = "onsetdata";
        event["ret_code"] = "0";
        event["ret_msg"] = match::styledText(data);
        app().ZvPlayGameMessageEnd(match::styledText(event));
    }

    // The other device's board for a start message: a horizontal length-3 block at row 3,
    // column 2 (index 0) and a vertical length-2 one at row 1, column 6.
    static std::string oppMapData()
    {
        Piece pieces[2];
        pieces[0] = {3, 2, 3, true, 0};
        pieces[1] = {1, 6, 2, false, 1};
        return match::buildMapData(pieces, 2);
    }

    // Non-host: the start message arrives, then the opening runs until the board takes moves.
    PlayScene* startAsGuest()
    {
        PlayScene* play = enter(false);
        const int32_t maps[3] = {1, 2, 3};
        deliverJson(match::initMessage(false, maps, oppMapData()));
        kit().stepSeconds(1.7f);
        return play;
    }

    // Runs the clock with the other device answering every ping within the second.
    void stepAnswering(float seconds)
    {
        const std::string ack = match::styledText(match::commandMessage(match::MatchCommand::PingAck));
        for (float left = seconds; left > 0.0f; left -= 1.0f) {
            kit().stepSeconds(left < 1.0f ? left : 1.0f);
            deliver(ack);
        }
    }

    // Solves the current two-move board: b down two, the red block out.
    void solveBoard()
    {
        moveBlockCells(1, -2);
        moveBlockCells(0, 4);
    }

    MatchHost& matchHost() { return *m_matchHost; }

private:
    MatchHost* m_matchHost = nullptr;
};

// AgreeScene: the terms agreement asked first on a Korean-language device. Two scrolling
// panels (service terms, personal information), each with a check button below it; once both
// are ticked the scene records the agreement and moves on to the GDPR consent or the logo.
#pragma once

#include <string>

#include "engine/files/Value.h"
#include "engine/scene/Scene.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

namespace ve {
class ScrollView;
}

class AgreeScene : public ZvLayer {
 public:
  static constexpr const char* kTextsFile = "raw/agree_k.xml";
  static constexpr const char* kTextKeyPrefix = "agree_cotent_";
  static constexpr int kServiceFirst = 0;
  static constexpr int kServiceLast = 93;
  static constexpr int kPrivacyFirst = 100;
  static constexpr int kPrivacyLast = 141;
  static constexpr float kPanelWidth = 480.0f;
  static constexpr float kPanelHeight = 300.0f;
  static constexpr float kViewWidth = 438.0f;
  static constexpr float kViewHeight = 258.0f;
  static constexpr float kFontSize = 20.0f;
  static constexpr float kMoveOnDelay = 0.5f;

  static ve::Scene* scene();
  static AgreeScene* create();
  bool init() override;

  bool onClick_Agree(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool onClick_Agree2(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  void agreeEndTime(float elapsed);
  void onKeyReleased(ve::KeyCode key, ve::Event* event) override;

  // The text stored under "agree_cotent_<n>", empty when absent.
  std::string textFor(int index) const;
  bool isServiceAgreed() const { return m_serviceAgreed; }
  bool isPrivacyAgreed() const { return m_privacyAgreed; }
  TouchSprite* getServiceButton() const { return m_serviceButton; }
  TouchSprite* getPrivacyButton() const { return m_privacyButton; }
  ve::Node* getServiceMark() const { return m_serviceMark; }
  ve::Node* getPrivacyMark() const { return m_privacyMark; }
  ve::ScrollView* getServiceView() const { return m_serviceView; }
  ve::ScrollView* getPrivacyView() const { return m_privacyView; }

 protected:
  AgreeScene();
  ~AgreeScene() override = default;

  ve::Node* buildPanel(float centreY, int first, int last, ve::ScrollView*& view);
  TouchSprite* buildCheckButton(ve::Node* panel, ClickHandler handler, ve::Node*& mark);
  bool toggle(tagCLICK_EVENT_ID event, bool inside, bool& flag, ve::Node* mark);

  ve::ValueMap m_texts;
  bool m_serviceAgreed = false;
  bool m_privacyAgreed = false;
  bool m_moveScheduled = false;
  TouchSprite* m_serviceButton = nullptr;
  TouchSprite* m_privacyButton = nullptr;
  ve::Node* m_serviceMark = nullptr;
  ve::Node* m_privacyMark = nullptr;
  ve::ScrollView* m_serviceView = nullptr;
  ve::ScrollView* m_privacyView = nullptr;
};

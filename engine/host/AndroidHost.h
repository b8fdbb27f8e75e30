// AndroidHost: the phone's host activity reached through JNI. Call() invokes the activity's Java method
// of the same name with the JNI signature of the host-method table; the activity's native callbacks
// (VideoAdsClosedCallBack, VideoAdsReadyCallBack, OnInterstitialAdClosed, SafeAreaChangedCallBack)
// come back through SendCallback as messages to the bridge's object.
//
// Threads: Call() runs on the game's thread (the one SDL attached to the VM); the callbacks arrive on
// the activity's UI thread and only queue a message, which the scene delivers on the game's thread.
#pragma once

#include <jni.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

// What a host method answers, from the last letter of its JNI signature.
enum class JniResult { Void, Bool, Int, Long, String };

struct AndroidHostMethod {
    const char* name;       // the Java method on the activity
    const char* signature;  // its JNI signature, e.g. "(Ljava/lang/String;I)V"
    JniResult result;
};

struct AndroidHostDef {
    // The JNIEnv of the calling thread; null when the thread cannot reach the VM (calls then answer
    // nothing). On the phone: SDL_AndroidGetJNIEnv.
    std::function<JNIEnv*()> env{};
    // The activity (any reference; the host keeps a global one of its own).
    jobject activity = nullptr;
    // The root object the callbacks are sent to (the bridge's object).
    std::string callbackObject = "Platform";
};

class AndroidHost final : public Host {
public:
    // Every host method the game calls, with its signature and result kind.
    static std::span<const AndroidHostMethod> Methods();
    // The activity's native callbacks, for the activity's class (registered by the constructor).
    static std::span<const JNINativeMethod> Natives();

    // Takes a global reference to the activity and registers the native callbacks on its class. When
    // that fails (logged), calls still work and callbacks from Java are dropped.
    explicit AndroidHost(AndroidHostDef def);
    ~AndroidHost() override;

    HostValue Call(std::string_view method, const std::vector<HostArg>& args) override;
    // The activity shows its toasts (Android's own).
    bool ShowsToasts() const override { return true; }

    bool nativesRegistered() const { return m_NativesRegistered; }

    // The host the native callbacks reach; null when none lives.
    static AndroidHost* Current();
    // Forwards a callback from Java to the attached scene. Any thread.
    bool Deliver(std::string_view method, std::string_view arg);

private:
    JNIEnv* Env() const;
    // The method id, looked up once per name; null (logged once) when the activity lacks the method.
    jmethodID MethodId(JNIEnv* env, const AndroidHostMethod& method);
    // True (after describing and clearing it) when a Java exception is pending.
    static bool ClearedException(JNIEnv* env, std::string_view what);

    AndroidHostDef m_Def;
    jobject m_Activity = nullptr;  // global reference
    jclass m_Class = nullptr;      // global reference
    bool m_NativesRegistered = false;
    std::map<std::string, jmethodID, std::less<>> m_Ids;  // a null id: looked up and missing
};

// UTF-8 to the UTF-16 Java strings hold and back; invalid bytes and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace engine

/*
 * Bridges the game and the Android activity in both directions through JNI. Outgoing calls are
 * looked up by name in a fixed table, checked against the signature found there, converted to Java
 * values and made on the activity; a failure is answered with a default HostValue. Incoming
 * callbacks arrive at static native functions, which convert their text and hand it to the one
 * registered host under a lock. Text crosses as UTF-16, with converters here for both ways. A Java
 * exception must be cleared before further JNI work, so calls that may throw are followed by a
 * check.
 */
#include "engine/host/AndroidHost.h"

#include <array>
#include <mutex>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::array<AndroidHostMethod, 29> kMethods{{
    {"internalVibrateSmall", "()V", JniResult::Void},
    {"internalVibrateBig", "()V", JniResult::Void},
    {"internalShowAdsBanner", "()V", JniResult::Void},
    {"internalHideAdsBanner", "()V", JniResult::Void},
    {"internalShowAdsInterstitial", "()V", JniResult::Void},
    {"internalIsAdsInterstitialReady", "()Z", JniResult::Bool},
    {"internalShowVideoAds", "()V", JniResult::Void},
    {"internalIsVideoAdsReady", "()Z", JniResult::Bool},
    {"internalGetTimeLeft", "()J", JniResult::Long},
    {"internalHideFakeLoading", "()V", JniResult::Void},
    {"internalGetServerTime", "()J", JniResult::Long},
    {"internalRating", "()V", JniResult::Void},
    {"CheckNetworkAccess", "()Z", JniResult::Bool},
    {"flurryLogEvent", "(Ljava/lang/String;)V", JniResult::Void},
    {"flurryLogEventMap", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", JniResult::Void},
    {"getModel", "()Ljava/lang/String;", JniResult::String},
    {"shareImage", "(Ljava/lang/String;Ljava/lang/String;I)V", JniResult::Void},
    {"showToastLong", "(Ljava/lang/String;)V", JniResult::Void},
    {"showToastShort", "(Ljava/lang/String;)V", JniResult::Void},
    {"getPhoneMemory", "()J", JniResult::Long},
    {"getAPILevel", "()I", JniResult::Int},
    {"setNotificationStatus", "(Z)V", JniResult::Void},
    {"isNotificationOn", "()Z", JniResult::Bool},
    {"setNotificationAlarm", "(Z)V", JniResult::Void},
    // The quality tier's figures and the notification permission.
    {"getGraphicsMemory", "()J", JniResult::Long},
    {"getProcessorCount", "()I", JniResult::Int},
    {"getProcessorFrequency", "()I", JniResult::Int},
    {"requestNotificationPermission", "()Z", JniResult::Bool},
    // The screen's safe-area insets, "T,R,B,L" in pixels.
    {"getSafeAreaInsets", "()Ljava/lang/String;", JniResult::String},
}};

constexpr const char* kStringType = "Ljava/lang/String;";

// The host the activity's callbacks go to. Held while a callback is delivered, so that the host cannot
// be destroyed under it.
std::mutex g_CurrentLock;
// Not owned. The most recently constructed host sets it, and its destructor clears it; every
// access holds g_CurrentLock.
AndroidHost* g_Current = nullptr;

// Null text, as passed by a callback without an argument, becomes an empty string.
std::string JavaToUtf8(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    if (length <= 0) {
        return {};
    }
    std::u16string units(static_cast<size_t>(length), u'\0');
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // Copies into our own buffer, so no pinned characters have to be released. The length counts
    // UTF-16 units, not characters.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

// Common path of the native callbacks. The text is converted before the lock is taken, which keeps
// the JNI work outside it. The mutex is not recursive, so nothing that Deliver runs on this thread
// may call Current() or construct or destroy a host.
void Forward(JNIEnv* env, const char* method, jstring arg) {
    const std::string text = JavaToUtf8(env, arg);
    std::lock_guard lock(g_CurrentLock);
    // The natives stay registered after a host is destroyed, so a late callback can arrive here
    // with no host to take it.
    if (g_Current == nullptr) {
        Log::Warning("android host: callback {} dropped: no host", method);
        return;
    }
    g_Current->Deliver(method, text);
}

// The jclass parameter means that the Java side must declare these methods static native. The name
// given to Forward is the one the receiver is addressed by.
void JNICALL NativeVideoAdsClosed(JNIEnv* env, jclass /*cls*/, jstring adsType) {
    Forward(env, "VideoAdsClosedCallBack", adsType);
}
void JNICALL NativeVideoAdsReady(JNIEnv* env, jclass /*cls*/, jstring adsType) {
    Forward(env, "VideoAdsReadyCallBack", adsType);
}
void JNICALL NativeInterstitialAdClosed(JNIEnv* env, jclass /*cls*/) {
    Forward(env, "OnInterstitialAdClosed", nullptr);
}
void JNICALL NativeNotificationPermission(JNIEnv* env, jclass /*cls*/, jstring answer) {
    Forward(env, "NotificationPermissionCallBack", answer);
}
void JNICALL NativeSafeAreaChanged(JNIEnv* env, jclass /*cls*/, jstring insets) {
    Forward(env, "SafeAreaChangedCallBack", insets);
}

// The desktop JDK's jni.h declares these fields char*, the NDK's const char*.
template <class Field>
Field JniText(const char* text) {
    // The branch not taken is discarded at compile time; without that, returning a const char* as
    // char* would not compile.
    if constexpr (std::is_same_v<Field, char*>) {
        return const_cast<char*>(text);
    } else {
        return text;
    }
}

using NameField = decltype(JNINativeMethod::name);
using SignatureField = decltype(JNINativeMethod::signature);

// Each name and signature must match a native method declared by the activity's class, and the C++
// parameters must match the signature; the cast to void* hides any disagreement from the compiler.
// RegisterNatives fails when a method is not found.
const std::array<JNINativeMethod, 5> kNatives{{
    {JniText<NameField>("VideoAdsClosedCallBack"), JniText<SignatureField>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&NativeVideoAdsClosed)},
    {JniText<NameField>("VideoAdsReadyCallBack"), JniText<SignatureField>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&NativeVideoAdsReady)},
    {JniText<NameField>("OnInterstitialAdClosed"), JniText<SignatureField>("()V"),
     reinterpret_cast<void*>(&NativeInterstitialAdClosed)},
    {JniText<NameField>("NotificationPermissionCallBack"), JniText<SignatureField>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&NativeNotificationPermission)},
    {JniText<NameField>("SafeAreaChangedCallBack"), JniText<SignatureField>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&NativeSafeAreaChanged)},
}};

// A linear search over the table; the returned pointer stays valid because the table is static.
const AndroidHostMethod* FindMethod(std::string_view name) {
    for (const AndroidHostMethod& m : kMethods) {
        if (name == m.name) {
            return &m;
        }
    }
    return nullptr;
}

enum class ArgKind { Bool, Int, String };

// The parameter kinds of a signature from the table (only Z, I and String occur there).
std::vector<ArgKind> ParameterKinds(std::string_view signature) {
    std::vector<ArgKind> kinds;
    // For "(Ljava/lang/String;Ljava/lang/String;I)V" the index goes 1, 19, 37, 38: each String
    // takes 18 characters, and the closing parenthesis ends the loop.
    size_t i = 1;  // after '('
    while (i < signature.size() && signature[i] != ')') {
        if (signature[i] == 'Z') {
            kinds.push_back(ArgKind::Bool);
            ++i;
        } else if (signature[i] == 'I') {
            kinds.push_back(ArgKind::Int);
            ++i;
        } else {
            kinds.push_back(ArgKind::String);
            i += std::string_view(kStringType).size();
        }
    }
    return kinds;
}

const char* KindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Int:
            return "int";
        case ArgKind::String:
            return "text";
    }
    return "?";
}

// The variant must hold exactly the expected type; an int is not accepted for a bool, nor the
// reverse.
bool Matches(const HostArg& arg, ArgKind kind) {
    switch (kind) {
        case ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case ArgKind::Int:
            return std::holds_alternative<int32_t>(arg);
        case ArgKind::String:
            return std::holds_alternative<std::string>(arg);
    }
    return false;
}

// Local references made for one call, released when the call ends.
class LocalRefs {
public:
    // The environment belongs to one thread, so the object must be destroyed on the thread that
    // made it.
    explicit LocalRefs(JNIEnv* env) : m_Env(env) {}
    ~LocalRefs() {
        for (jobject ref : m_Refs) {
            // The VM frees local references by itself only when a native method returns to Java or
            // the thread detaches. On a long-running native thread they would pile up.
            // DeleteLocalRef is also permitted while an exception is pending.
            m_Env->DeleteLocalRef(ref);
        }
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    void Add(jobject ref) {
        // A Java method may answer null, and Call adds its result without checking.
        if (ref != nullptr) {
            m_Refs.push_back(ref);
        }
    }

private:
    JNIEnv* m_Env;
    std::vector<jobject> m_Refs;
};

// Writes one to four bytes without checking the code point; the caller has already replaced lone
// surrogates. U+20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// Needed because NewString takes UTF-16, while NewStringUTF expects modified UTF-8, which encodes
// characters above U+FFFF differently. Malformed input never fails the conversion; it yields
// U+FFFD instead.
std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this sequence length. Anything below it is an
        // overlong form, such as C0 80 for zero, and is replaced further down.
        char32_t least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead byte costs one byte and gives one
            // replacement.
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        size_t n = 0;
        while (n < extra && i + 1 + n < text.size() &&
               (static_cast<unsigned char>(text[i + 1 + n]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + 1 + n]) & 0x3F);
            ++n;
        }
        if (n < extra) {  // truncated sequence: replace what was read, go on after it
            out.push_back(static_cast<char16_t>(kReplacement));
            // Skips the lead and the continuation bytes that were read, not the byte that broke
            // the sequence: E2 82 41 gives U+FFFD and then "A".
            i += 1 + n;
            continue;
        }
        i += 1 + extra;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(static_cast<char16_t>(kReplacement));
        } else if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves F600, whose upper ten bits give D83D
            // and lower ten bits DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse of the split above: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex.
            // The extra increment then skips the low half.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::span<const AndroidHostMethod> AndroidHost::Methods() {
    return kMethods;
}

std::span<const JNINativeMethod> AndroidHost::Natives() {
    return kNatives;
}

// Failures here are logged, not thrown: the object is still built, and Call checks for a missing
// environment or activity.
AndroidHost::AndroidHost(AndroidHostDef def) : m_Def(std::move(def)) {
    JNIEnv* env = Env();
    if (env == nullptr || m_Def.activity == nullptr) {
        Log::Error("android host: no {}; every host call answers nothing",
                   env == nullptr ? "JNI environment" : "activity");
    } else {
        // A global reference outlives the current native call and may be used from other threads,
        // neither of which holds for a local one.
        m_Activity = env->NewGlobalRef(m_Def.activity);
        jclass local = env->GetObjectClass(m_Def.activity);
        if (local != nullptr) {
            m_Class = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        }
        if (m_Class != nullptr) {
            m_NativesRegistered =
                env->RegisterNatives(m_Class, kNatives.data(), static_cast<jint>(kNatives.size())) == JNI_OK;
        }
        // ClearedException stands first so that it runs even when registration reported failure; a
        // pending exception would otherwise spoil the next JNI call.
        if (ClearedException(env, "RegisterNatives") || !m_NativesRegistered) {
            m_NativesRegistered = false;
            Log::Error("android host: the activity's callbacks could not be registered; videos never reward");
        }
    }
    m_Def.activity = nullptr;  // only the global reference is kept
    std::lock_guard lock(g_CurrentLock);
    if (g_Current != nullptr) {
        Log::Warning("android host: a second host replaces the first for the activity's callbacks");
    }
    g_Current = this;
}

AndroidHost::~AndroidHost() {
    {
        // Waits for a callback in progress to finish, so the members it uses are still alive. The
        // scope ends the lock before the JNI work below.
        std::lock_guard lock(g_CurrentLock);
        // A newer host may have taken over; destroying the older one must not cut off its
        // callbacks.
        if (g_Current == this) {
            g_Current = nullptr;
        }
    }
    JNIEnv* env = Env();
    if (env == nullptr) {
        return;  // the thread has left the VM: the references go with the process
    }
    if (m_Class != nullptr) {
        env->DeleteGlobalRef(m_Class);
    }
    if (m_Activity != nullptr) {
        env->DeleteGlobalRef(m_Activity);
    }
}

AndroidHost* AndroidHost::Current() {
    std::lock_guard lock(g_CurrentLock);
    return g_Current;
}

bool AndroidHost::Deliver(std::string_view method, std::string_view arg) {
    return SendCallback(m_Def.callbackObject, method, arg);
}

// Asked for at each use and not stored, because a JNIEnv is valid only on its own thread. Null
// when no provider was given.
JNIEnv* AndroidHost::Env() const {
    return m_Def.env ? m_Def.env() : nullptr;
}

// Returns whether an exception was pending. The environment must not be null.
bool AndroidHost::ClearedException(JNIEnv* env, std::string_view what) {
    if (env->ExceptionCheck() == JNI_FALSE) {
        return false;
    }
    Log::Error("android host: {} threw (described in the device log)", what);
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

jmethodID AndroidHost::MethodId(JNIEnv* env, const AndroidHostMethod& method) {
    if (const auto found = m_Ids.find(method.name); found != m_Ids.end()) {
        return found->second;
    }
    jmethodID id = env->GetMethodID(m_Class, method.name, method.signature);
    // GetMethodID throws when the method is missing, so the exception is cleared before anything
    // else is called.
    if (ClearedException(env, method.name) || id == nullptr) {
        id = nullptr;
        Log::Error("android host: the activity has no method {}{}", method.name, method.signature);
    }
    // A failed lookup is stored as null too, so a missing method is searched for and logged once
    // per host.
    m_Ids.emplace(method.name, id);
    return id;
}

// Checks run from cheap to costly: the name, the arguments, then the environment and the method
// id. No Java code is run until all have passed.
HostValue AndroidHost::Call(std::string_view method, const std::vector<HostArg>& args) {
    const AndroidHostMethod* entry = FindMethod(method);
    if (entry == nullptr) {
        Log::Warning("android host: unknown host method {}", method);
        return {};
    }
    const std::vector<ArgKind> kinds = ParameterKinds(entry->signature);
    bool fits = kinds.size() == args.size();
    // Testing fits first keeps the index within args when the counts differ.
    for (size_t i = 0; fits && i < kinds.size(); ++i) {
        fits = Matches(args[i], kinds[i]);
    }
    if (!fits) {
        std::string expected;
        for (ArgKind kind : kinds) {
            expected += expected.empty() ? KindName(kind) : fmt::format(", {}", KindName(kind));
        }
        Log::Error("android host: {} takes ({}), called with {} argument(s) that do not fit", method,
                   expected, args.size());
        return {};
    }
    JNIEnv* env = Env();
    if (env == nullptr || m_Activity == nullptr) {
        return {};
    }
    const jmethodID id = MethodId(env, *entry);
    if (id == nullptr) {
        return {};
    }

    // Declared before the conversions so that an early return also releases the strings already
    // made.
    LocalRefs locals(env);
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // The union member written must be the one the signature calls for; the Matches check
        // above guarantees it.
        if (const bool* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const int32_t* n = std::get_if<int32_t>(&args[i])) {
            values[i].i = static_cast<jint>(*n);
        } else {
            const std::u16string units = Utf8ToUtf16(std::get<std::string>(args[i]));
            jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                          static_cast<jsize>(units.size()));
            if (text == nullptr) {
                ClearedException(env, "NewString");
                Log::Error("android host: {} not called: its text argument could not be made", method);
                return {};
            }
            locals.Add(text);
            values[i].l = text;
        }
    }

    HostValue answer;
    switch (entry->result) {
        case JniResult::Void:
            env->CallVoidMethodA(m_Activity, id, values.data());
            break;
        case JniResult::Bool:
            answer = env->CallBooleanMethodA(m_Activity, id, values.data()) != JNI_FALSE;
            break;
        case JniResult::Int:
            answer = static_cast<int32_t>(env->CallIntMethodA(m_Activity, id, values.data()));
            break;
        case JniResult::Long:
            answer = static_cast<int64_t>(env->CallLongMethodA(m_Activity, id, values.data()));
            break;
        case JniResult::String: {
            jobject result = env->CallObjectMethodA(m_Activity, id, values.data());
            locals.Add(result);
            // With an exception pending, the string functions in JavaToUtf8 may not be called. A
            // null result leaves the answer at its default, whereas an empty Java string gives
            // empty text.
            if (result != nullptr && env->ExceptionCheck() == JNI_FALSE) {
                answer = JavaToUtf8(env, static_cast<jstring>(result));
            }
            break;
        }
    }
    // After an exception the returned value is meaningless, so the answer already stored is
    // discarded.
    if (ClearedException(env, method)) {
        return {};  // the game falls back to its default
    }
    return answer;
}

}  // namespace engine

#pragma once

#include <QString>
#include <QStringList>

// The assistants offered in the "AI Source" menu, in its order.
inline const QStringList AI_SOURCE_NAMES = {
    QStringLiteral("ChatGPT"),
    QStringLiteral("Grok"),
    QStringLiteral("Claude"),
    QStringLiteral("Gemini"),
    QStringLiteral("Microsoft Copilot"),
    QStringLiteral("DeepSeek"),
    QStringLiteral("Perplexity"),
    QStringLiteral("Mistral Le Chat"),
    QStringLiteral("Qwen Chat"),
};

inline const QString AI_SOURCE_NOT_SET = QStringLiteral("Not Set");

// The name in the script's first "# AI Source: name" line (any letter case, any spacing), trimmed;
// "Not Set" when there is none.
QString get_ai_source_from_code(const QString& code);

// The script with its first mark replaced by "# AI Source: {source}", or, when it has none, with that
// line and a blank line added at the top (below a "#!" line and an encoding declaration). Trailing
// white space removed and one final newline added.
QString with_ai_source(const QString& code, const QString& source);

// The script without its first mark, runs of blank lines cut to one and no leading line breaks;
// trailing white space removed and one final newline added.
QString without_ai_source(const QString& code);

// The tokens of the queries the fakes read (WQL, the event log's XPath), for Wql.cs and
// EventQuery.cs. These readers run on every call of the fakes, in C# for their speed (each run of
// the scripts calls them, and a MethodInvocation trace writes every call PowerShell makes); they are
// compiled into the harness's start-up hook assembly, which every process of the runs loads, or by
// WindowsFakes.psm1 itself when that assembly is absent.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Management.Automation;
using System.Text;
using System.Text.RegularExpressions;

namespace VelarinFakes
{
    public sealed class Token
    {
        public string Kind;  // Word, String, Number, Op
        public object Value;
        public string Text { get { return Convert.ToString(Value, CultureInfo.InvariantCulture); } }
    }

    public sealed class InvalidQueryException : Exception
    {
        public InvalidQueryException() : base("invalid query") { }
    }

    internal sealed class TokenStream
    {
        private readonly List<Token> tokens;
        public int At;
        public TokenStream(List<Token> tokens) { this.tokens = tokens; }
        public bool AtEnd { get { return At >= tokens.Count; } }
        public Token Peek() { return At < tokens.Count ? tokens[At] : null; }
        public Token Next()
        {
            if (AtEnd) throw new InvalidQueryException();
            return tokens[At++];
        }
        public bool Is(string kind, string text, bool ignoreCase)
        {
            Token t = Peek();
            return t != null && t.Kind == kind &&
                   string.Equals(t.Text, text, ignoreCase ? StringComparison.OrdinalIgnoreCase : StringComparison.Ordinal);
        }
        public void Expect(string kind, string text, bool ignoreCase)
        {
            if (!Is(kind, text, ignoreCase)) throw new InvalidQueryException();
            At++;
        }

        // The tokens of a query: text in ' or " (a backslash escaping the next character where
        // Escapes), numbers, words and operators, each by its pattern at the current position; null
        // when a character is none of these.
        public static List<Token> Split(string text, Regex number, Regex word, Regex op, bool escapes)
        {
            var tokens = new List<Token>();
            int i = 0;
            while (i < text.Length)
            {
                char c = text[i];
                if (char.IsWhiteSpace(c)) { i++; continue; }
                if (c == '\'' || c == '"')
                {
                    var value = new StringBuilder();
                    int j = i + 1;
                    while (j < text.Length && text[j] != c)
                    {
                        if (escapes && text[j] == '\\' && j + 1 < text.Length) j++;
                        value.Append(text[j]);
                        j++;
                    }
                    if (j >= text.Length) return null;
                    tokens.Add(new Token { Kind = "String", Value = value.ToString() });
                    i = j + 1;
                    continue;
                }
                Match m = number.Match(text, i);
                if (m.Success)
                {
                    double n = m.Value.StartsWith("0x", StringComparison.OrdinalIgnoreCase)
                                   ? Convert.ToUInt64(m.Value.Substring(2), 16)
                                   : double.Parse(m.Value, CultureInfo.InvariantCulture);
                    tokens.Add(new Token { Kind = "Number", Value = n });
                    i += m.Length;
                    continue;
                }
                Token t = null;
                if ((m = word.Match(text, i)).Success) t = new Token { Kind = "Word", Value = m.Value };
                else if ((m = op.Match(text, i)).Success) t = new Token { Kind = "Op", Value = m.Value };
                if (t == null) return null;
                tokens.Add(t);
                i += m.Length;
            }
            return tokens;
        }
    }
}

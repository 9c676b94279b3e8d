// The readers of the fakes that run on every call, in C# for their speed (each run of the scripts
// calls them, and a MethodInvocation trace writes every call PowerShell makes): WQL as WMI reads
// it, the XPath subset of the event log, and what Windows PowerShell 5.1's ConvertTo-Json writes
// otherwise than PowerShell 7. Compiled into the harness's start-up hook assembly, which every
// process of the runs loads; WindowsFakes.psm1 compiles it itself when that assembly is absent.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Management.Automation;
using System.Text;
using System.Text.RegularExpressions;

namespace VelarinFakes
{
    // A token of WQL or of the event log's XPath.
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
    }

    // ---- Recorded instances -----------------------------------------------------------------

    public static class Recorded
    {
        // An object of a documented class: every property of the class in the order of its names
        // (sorted), converted to the type the table gives it, null when not recorded; with the type
        // names of the object it stands for first. A recorded property the class lacks is a fault of
        // the recording.
        public static PSObject NewInstance(string className, string[] names, string[] types, IDictionary values, string[] typeNames)
        {
            foreach (object key in values.Keys)
            {
                if (Array.FindIndex(names, n => string.Equals(n, (string)key, StringComparison.OrdinalIgnoreCase)) < 0)
                    throw new ArgumentException("recording: " + className + " has no property " + key);
            }
            var instance = new PSObject();
            for (int i = 0; i < names.Length; i++)
            {
                object value = null;
                foreach (DictionaryEntry entry in values)
                {
                    if (string.Equals((string)entry.Key, names[i], StringComparison.OrdinalIgnoreCase)) value = entry.Value;
                }
                instance.Properties.Add(new PSNoteProperty(names[i], Convert(types[i], value)));
            }
            for (int i = typeNames.Length - 1; i >= 0; i--) instance.TypeNames.Insert(0, typeNames[i]);
            return instance;
        }

        private static object Convert(string type, object value)
        {
            if (value is PSObject) value = ((PSObject)value).BaseObject;
            if (value == null) return null;
            var invariant = CultureInfo.InvariantCulture;
            switch (type)
            {
                case "string": return System.Convert.ToString(value, invariant);
                case "boolean": return LanguagePrimitives.IsTrue(value);
                case "uint8": return System.Convert.ToByte(value, invariant);
                case "uint16": return System.Convert.ToUInt16(value, invariant);
                case "uint32": return System.Convert.ToUInt32(value, invariant);
                case "uint64": return System.Convert.ToUInt64(value, invariant);
                case "sint32": return System.Convert.ToInt32(value, invariant);
                case "sint64": return System.Convert.ToInt64(value, invariant);
                // Local times, as Windows gives them (an event's TimeCreated, say).
                case "datetime":
                    return DateTime.ParseExact((string)value, "yyyy-MM-dd HH:mm:ss", invariant, DateTimeStyles.AssumeLocal);
            }
            throw new ArgumentException("unknown property type " + type);
        }
    }

    // ---- WQL --------------------------------------------------------------------------------

    // A query "SELECT * | properties FROM class [WHERE condition]" as WMI reads it: comparisons of a
    // property with a literal (=, <>, !=, <, >, <=, >=, LIKE, IS [NOT] NULL), AND, OR, NOT and
    // parentheses. Anything else, or a property the class does not have, is an invalid query.
    public sealed class WqlQuery
    {
        public string ClassName;
        public bool UnknownClass;
        public string[] Properties = new string[0];
        private WqlCondition where;

        private static readonly Regex NumberPattern = new Regex(@"\G(?:0x[0-9a-fA-F]+|[+-]?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)");
        private static readonly Regex WordPattern = new Regex(@"\G[A-Za-z_][A-Za-z0-9_]*");
        private static readonly Regex OpPattern = new Regex(@"\G(?:<>|!=|<=|>=|=|<|>|\(|\)|,|\*)");
        private static readonly string[] Comparisons = { "=", "<>", "!=", "<", ">", "<=", ">=" };
        private static readonly string[] Keywords = { "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "LIKE", "IS", "NULL", "TRUE", "FALSE" };

        internal static List<Token> Split(string text)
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
                        if (text[j] == '\\' && j + 1 < text.Length) j++;
                        value.Append(text[j]);
                        j++;
                    }
                    if (j >= text.Length) return null;
                    tokens.Add(new Token { Kind = "String", Value = value.ToString() });
                    i = j + 1;
                    continue;
                }
                Match m = NumberPattern.Match(text, i);
                if (m.Success)
                {
                    double number = m.Value.StartsWith("0x", StringComparison.OrdinalIgnoreCase)
                                        ? Convert.ToInt64(m.Value.Substring(2), 16)
                                        : double.Parse(m.Value, CultureInfo.InvariantCulture);
                    tokens.Add(new Token { Kind = "Number", Value = number });
                    i += m.Length;
                    continue;
                }
                m = WordPattern.Match(text, i);
                if (m.Success)
                {
                    tokens.Add(new Token { Kind = "Word", Value = m.Value });
                    i += m.Length;
                    continue;
                }
                m = OpPattern.Match(text, i);
                if (m.Success)
                {
                    tokens.Add(new Token { Kind = "Op", Value = m.Value });
                    i += m.Length;
                    continue;
                }
                return null;
            }
            return tokens;
        }

        // The query read against the classes of a namespace (class name to its property names);
        // null when WMI refuses it as invalid. An unknown class is left to the caller.
        public static WqlQuery Parse(string text, IDictionary classProperties)
        {
            List<Token> tokens = Split(text);
            if (tokens == null) return null;
            var s = new TokenStream(tokens);
            try
            {
                s.Expect("Word", "SELECT", true);
                var selected = new List<string>();
                if (s.Is("Op", "*", false)) s.At++;
                else
                {
                    do
                    {
                        Token t = s.Next();
                        if (t.Kind != "Word") throw new InvalidQueryException();
                        selected.Add(t.Text);
                    } while (s.Is("Op", ",", false) && s.At++ >= 0);
                }
                s.Expect("Word", "FROM", true);
                Token classToken = s.Next();
                if (classToken.Kind != "Word") throw new InvalidQueryException();
                var query = new WqlQuery { ClassName = classToken.Text };
                string[] known = null;
                foreach (DictionaryEntry entry in classProperties)
                {
                    if (string.Equals((string)entry.Key, query.ClassName, StringComparison.OrdinalIgnoreCase))
                    {
                        query.ClassName = (string)entry.Key;
                        known = ToStrings(entry.Value);
                    }
                }
                if (known == null)
                {
                    query.UnknownClass = true;
                    return query;
                }
                if (s.Is("Word", "WHERE", true))
                {
                    s.At++;
                    query.where = Or(s, known);
                }
                if (!s.AtEnd) throw new InvalidQueryException();
                var properties = new List<string>();
                foreach (string p in selected) properties.Add(Property(p, known));
                query.Properties = properties.ToArray();
                return query;
            }
            catch (InvalidQueryException)
            {
                return null;
            }
        }

        private static string[] ToStrings(object value)
        {
            var list = new List<string>();
            foreach (object o in (IEnumerable)value) list.Add(Convert.ToString(o, CultureInfo.InvariantCulture));
            return list.ToArray();
        }

        private static string Property(string name, string[] known)
        {
            if (Array.IndexOf(Keywords, name.ToUpperInvariant()) >= 0) throw new InvalidQueryException();
            foreach (string k in known)
                if (string.Equals(k, name, StringComparison.OrdinalIgnoreCase)) return k;
            throw new InvalidQueryException();
        }

        private static object Literal(TokenStream s)
        {
            Token t = s.Next();
            if (t.Kind == "String" || t.Kind == "Number") return t.Value;
            if (t.Kind == "Word")
            {
                switch (t.Text.ToUpperInvariant())
                {
                    case "TRUE": return true;
                    case "FALSE": return false;
                    case "NULL": return DBNull.Value;
                }
            }
            throw new InvalidQueryException();
        }

        private static WqlCondition Or(TokenStream s, string[] known)
        {
            WqlCondition left = And(s, known);
            while (s.Is("Word", "OR", true))
            {
                s.At++;
                left = new WqlCondition { Op = "OR", Left = left, Right = And(s, known) };
            }
            return left;
        }

        private static WqlCondition And(TokenStream s, string[] known)
        {
            WqlCondition left = Not(s, known);
            while (s.Is("Word", "AND", true))
            {
                s.At++;
                left = new WqlCondition { Op = "AND", Left = left, Right = Not(s, known) };
            }
            return left;
        }

        private static WqlCondition Not(TokenStream s, string[] known)
        {
            if (s.Is("Word", "NOT", true))
            {
                s.At++;
                return new WqlCondition { Op = "NOT", Left = Not(s, known) };
            }
            if (s.Is("Op", "(", false))
            {
                s.At++;
                WqlCondition inner = Or(s, known);
                s.Expect("Op", ")", false);
                return inner;
            }
            Token first = s.Peek();
            if (first != null && first.Kind != "Word")
            {
                // A literal first: "5 < Property".
                object value = Literal(s);
                string op = Comparison(s);
                var mirror = new Dictionary<string, string> { { "<", ">" }, { ">", "<" }, { "<=", ">=" }, { ">=", "<=" } };
                return new WqlCondition { Op = mirror.ContainsKey(op) ? mirror[op] : op, Property = Property(s.Next().Text, known), Value = value };
            }
            string property = Property(s.Next().Text, known);
            if (s.Is("Word", "IS", true))
            {
                s.At++;
                bool negated = s.Is("Word", "NOT", true);
                if (negated) s.At++;
                s.Expect("Word", "NULL", true);
                return new WqlCondition { Op = negated ? "NOTNULL" : "NULL", Property = property };
            }
            if (s.Is("Word", "LIKE", true))
            {
                s.At++;
                Token pattern = s.Next();
                if (pattern.Kind != "String") throw new InvalidQueryException();
                return new WqlCondition { Op = "LIKE", Property = property, Value = pattern.Value };
            }
            return new WqlCondition { Op = Comparison(s), Property = property, Value = Literal(s) };
        }

        private static string Comparison(TokenStream s)
        {
            Token op = s.Next();
            if (op.Kind != "Op" || Array.IndexOf(Comparisons, op.Text) < 0) throw new InvalidQueryException();
            return op.Text;
        }

        // Whether an instance meets the WHERE condition (true without one).
        public bool Test(PSObject instance)
        {
            return where == null || where.Test(instance);
        }
    }

    internal sealed class WqlCondition
    {
        public string Op;
        public WqlCondition Left, Right;
        public string Property;
        public object Value;

        // Text compared without regard to case, numbers as numbers, a literal converted to the
        // property's type (WMI reads 'True' and 'False' as booleans); a null property meets no
        // comparison.
        public bool Test(PSObject instance)
        {
            switch (Op)
            {
                case "OR": return Left.Test(instance) || Right.Test(instance);
                case "AND": return Left.Test(instance) && Right.Test(instance);
                case "NOT": return !Left.Test(instance);
            }
            PSPropertyInfo info = instance.Properties[Property];
            object value = info == null ? null : info.Value;
            if (value is PSObject) value = ((PSObject)value).BaseObject;
            if (Op == "NULL") return value == null;
            if (Op == "NOTNULL") return value != null;
            if (Value is DBNull)
            {
                if (Op == "=") return value == null;
                if (Op == "<>" || Op == "!=") return value != null;
                return false;
            }
            if (value == null) return false;
            if (Op == "LIKE")
            {
                string pattern = "^" + Regex.Escape((string)Value).Replace("%", ".*").Replace("_", ".").Replace(@"\[", "[") + "$";
                return Regex.IsMatch(Convert.ToString(value, CultureInfo.InvariantCulture), pattern,
                                     RegexOptions.IgnoreCase | RegexOptions.CultureInvariant | RegexOptions.Singleline);
            }
            int order;
            if (value is string)
            {
                order = string.Compare((string)value, Convert.ToString(Value, CultureInfo.InvariantCulture), StringComparison.OrdinalIgnoreCase);
            }
            else if (value is bool)
            {
                bool flag;
                if (Value is bool) flag = (bool)Value;
                else if (Value is double) flag = (double)Value != 0;
                else if (!bool.TryParse(Convert.ToString(Value, CultureInfo.InvariantCulture), out flag)) return false;
                order = ((bool)value ? 1 : 0) - (flag ? 1 : 0);
            }
            else
            {
                double number;
                if (!double.TryParse(Convert.ToString(Value, CultureInfo.InvariantCulture), NumberStyles.Float, CultureInfo.InvariantCulture, out number))
                    return false;
                order = Convert.ToDouble(value, CultureInfo.InvariantCulture).CompareTo(number);
            }
            switch (Op)
            {
                case "=": return order == 0;
                case "<>":
                case "!=": return order != 0;
                case "<": return order < 0;
                case ">": return order > 0;
                case "<=": return order <= 0;
                case ">=": return order >= 0;
            }
            return false;
        }
    }

    // ---- The event log's XPath --------------------------------------------------------------

    // An element of an event's XML: its value, attributes and children.
    public sealed class EventNode
    {
        public string Name;
        public string Value = "";
        public Dictionary<string, string> Attributes = new Dictionary<string, string>(StringComparer.Ordinal);
        public List<EventNode> Children = new List<EventNode>();

        private EventNode Add(string name, object value)
        {
            var child = new EventNode { Name = name, Value = value == null ? "" : Convert.ToString(value, CultureInfo.InvariantCulture) };
            Children.Add(child);
            return child;
        }

        // The document of one event: Event/System (Provider, EventID, Level, Keywords, TimeCreated,
        // EventRecordID, Channel, Computer) and an empty EventData.
        public static EventNode FromRecord(string provider, object id, object level, long keywords, DateTime systemTimeUtc,
                                           object recordId, string channel, string computer)
        {
            var root = new EventNode { Name = "" };
            EventNode e = root.Add("Event", null);
            EventNode system = e.Add("System", null);
            system.Add("Provider", null).Attributes["Name"] = provider ?? "";
            system.Add("EventID", id);
            system.Add("Level", level);
            system.Add("Keywords", "0x" + keywords.ToString("x", CultureInfo.InvariantCulture));
            system.Add("TimeCreated", null).Attributes["SystemTime"] =
                systemTimeUtc.ToString("yyyy-MM-ddTHH:mm:ss.fffffffZ", CultureInfo.InvariantCulture);
            system.Add("EventRecordID", recordId);
            system.Add("Channel", channel);
            system.Add("Computer", computer);
            e.Add("EventData", null);
            return root;
        }
    }

    // The XPath subset of the event log: element and attribute steps with predicates, and/or/not(),
    // comparisons of a path (or band(), timediff()) with a literal. A literal is never compared
    // with another path ("Level=Error" is refused), and anything else is an invalid query.
    public sealed class EventXPath
    {
        private sealed class Step
        {
            public string Element;    // a name or *
            public string Attribute;  // for @name
            public List<Expr> Predicates = new List<Expr>();
        }

        private sealed class Expr
        {
            public string Kind;  // Or, And, Not, Test, Compare
            public Expr Left, Right;
            public string Operand;  // Path, Band, TimeDiff
            public List<Step> Path;
            public double Mask;
            public string Op;
            public object Literal;
        }

        private readonly List<Step> path;
        private EventXPath(List<Step> path) { this.path = path; }

        private static readonly Regex StringPattern = new Regex("\\G(?:'[^']*'|\"[^\"]*\")");
        private static readonly Regex NumberPattern = new Regex(@"\G(?:0x[0-9a-fA-F]+|\d+(?:\.\d+)?)");
        private static readonly Regex NamePattern = new Regex(@"\G[A-Za-z_][A-Za-z0-9_.-]*");
        private static readonly Regex OpPattern = new Regex(@"\G(?:!=|<=|>=|=|<|>|\(|\)|\[|\]|/|@|\*|,)");
        private static readonly string[] Comparisons = { "=", "!=", "<", ">", "<=", ">=" };

        private static List<Token> Split(string text)
        {
            var tokens = new List<Token>();
            int i = 0;
            while (i < text.Length)
            {
                if (char.IsWhiteSpace(text[i])) { i++; continue; }
                Match m = StringPattern.Match(text, i);
                if (m.Success)
                {
                    tokens.Add(new Token { Kind = "String", Value = m.Value.Substring(1, m.Length - 2) });
                    i += m.Length;
                    continue;
                }
                m = NumberPattern.Match(text, i);
                if (m.Success)
                {
                    double number = m.Value.StartsWith("0x", StringComparison.Ordinal)
                                        ? Convert.ToUInt64(m.Value.Substring(2), 16)
                                        : double.Parse(m.Value, CultureInfo.InvariantCulture);
                    tokens.Add(new Token { Kind = "Number", Value = number });
                    i += m.Length;
                    continue;
                }
                m = NamePattern.Match(text, i);
                if (m.Success)
                {
                    tokens.Add(new Token { Kind = "Word", Value = m.Value });
                    i += m.Length;
                    continue;
                }
                m = OpPattern.Match(text, i);
                if (m.Success)
                {
                    tokens.Add(new Token { Kind = "Op", Value = m.Value });
                    i += m.Length;
                    continue;
                }
                return null;
            }
            return tokens;
        }

        // A Select or Suppress text; null when the event log refuses it.
        public static EventXPath Parse(string text)
        {
            List<Token> tokens = Split(text);
            if (tokens == null || tokens.Count == 0) return null;
            var s = new TokenStream(tokens);
            try
            {
                List<Step> path = Path(s);
                if (!s.AtEnd || path[path.Count - 1].Attribute != null) return null;
                return new EventXPath(path);
            }
            catch (InvalidQueryException)
            {
                return null;
            }
        }

        private static List<Step> Path(TokenStream s)
        {
            var steps = new List<Step>();
            while (true)
            {
                if (s.Is("Op", "@", false))
                {
                    s.At++;
                    Token name = s.Next();
                    if (name.Kind != "Word") throw new InvalidQueryException();
                    steps.Add(new Step { Attribute = name.Text });
                    break;
                }
                Token t = s.Next();
                bool element = (t.Kind == "Word" && t.Text != "and" && t.Text != "or") || (t.Kind == "Op" && t.Text == "*");
                if (!element) throw new InvalidQueryException();
                var step = new Step { Element = t.Text };
                while (s.Is("Op", "[", false))
                {
                    s.At++;
                    step.Predicates.Add(Or(s));
                    s.Expect("Op", "]", false);
                }
                steps.Add(step);
                if (!s.Is("Op", "/", false)) break;
                s.At++;
            }
            return steps;
        }

        private static Expr Or(TokenStream s)
        {
            Expr left = And(s);
            while (s.Is("Word", "or", false))
            {
                s.At++;
                left = new Expr { Kind = "Or", Left = left, Right = And(s) };
            }
            return left;
        }

        private static Expr And(TokenStream s)
        {
            Expr left = Comparison(s);
            while (s.Is("Word", "and", false))
            {
                s.At++;
                left = new Expr { Kind = "And", Left = left, Right = Comparison(s) };
            }
            return left;
        }

        private static Expr Comparison(TokenStream s)
        {
            if (s.Is("Op", "(", false))
            {
                s.At++;
                Expr inner = Or(s);
                s.Expect("Op", ")", false);
                return inner;
            }
            if (s.Is("Word", "not", false))
            {
                s.At++;
                s.Expect("Op", "(", false);
                Expr inner = Or(s);
                s.Expect("Op", ")", false);
                return new Expr { Kind = "Not", Left = inner };
            }
            var e = new Expr();
            if (s.Is("Word", "band", false))
            {
                s.At++;
                s.Expect("Op", "(", false);
                e.Operand = "Band";
                e.Path = Path(s);
                s.Expect("Op", ",", false);
                Token mask = s.Next();
                if (mask.Kind != "Number") throw new InvalidQueryException();
                e.Mask = (double)mask.Value;
                s.Expect("Op", ")", false);
            }
            else if (s.Is("Word", "timediff", false))
            {
                s.At++;
                s.Expect("Op", "(", false);
                e.Operand = "TimeDiff";
                e.Path = Path(s);
                s.Expect("Op", ")", false);
            }
            else
            {
                e.Operand = "Path";
                e.Path = Path(s);
            }
            Token op = s.Peek();
            if (op == null || op.Kind != "Op" || Array.IndexOf(Comparisons, op.Text) < 0)
            {
                if (e.Operand == "TimeDiff") throw new InvalidQueryException();
                e.Kind = "Test";
                return e;
            }
            s.At++;
            Token literal = s.Next();
            if (literal.Kind != "String" && literal.Kind != "Number") throw new InvalidQueryException();
            e.Kind = "Compare";
            e.Op = op.Text;
            e.Literal = literal.Value;
            return e;
        }

        // The recorded events (EventLogRecord stand-ins) that a structured query's rules select
        // (Kind Select or Suppress, Log, Path: the parsed XPath), in their order. Each event's XML
        // has the time it was created shifted by the distance from the recording's clock to now (a
        // record whose creation time .NET cannot read has the clock's there).
        public static List<object> SelectEvents(IList events, IList rules, DateTime clock, long keywords, string computer)
        {
            DateTime now = DateTime.UtcNow;
            TimeSpan shift = now - clock.ToUniversalTime();
            var selected = new List<object>();
            foreach (object item in events)
            {
                var e = (PSObject)item;
                object log = Value(e, "LogName");
                string logName = log == null || (log as string) == "" ? "System" : (string)log;
                object created = Value(e, "TimeCreated");
                DateTime time = created == null ? clock : (DateTime)created;
                EventNode xml = null;
                bool take = false;
                foreach (object r in rules)
                {
                    var rule = (IDictionary)r;
                    if (!string.Equals((string)rule["Log"], logName, StringComparison.OrdinalIgnoreCase)) continue;
                    if (xml == null)
                    {
                        xml = EventNode.FromRecord(Convert.ToString(Value(e, "ProviderName"), CultureInfo.InvariantCulture), Value(e, "Id"),
                                                   Value(e, "Level"), keywords, time.ToUniversalTime() + shift, Value(e, "RecordId"), logName,
                                                   computer);
                    }
                    bool hit = ((EventXPath)rule["Path"]).Matches(xml, now);
                    if ((string)rule["Kind"] == "Select" && hit) take = true;
                    if ((string)rule["Kind"] == "Suppress" && hit) { take = false; break; }
                }
                if (take) selected.Add(item);
            }
            return selected;
        }

        private static object Value(PSObject o, string name)
        {
            PSPropertyInfo p = o.Properties[name];
            object v = p == null ? null : p.Value;
            return v is PSObject ? ((PSObject)v).BaseObject : v;
        }

        // Whether the query selects the event (its document root).
        public bool Matches(EventNode root, DateTime nowUtc)
        {
            return Select(path, root, nowUtc).Count > 0;
        }

        private static List<string> Select(List<Step> steps, EventNode node, DateTime nowUtc)
        {
            var current = new List<EventNode> { node };
            foreach (Step step in steps)
            {
                if (step.Attribute != null)
                {
                    var values = new List<string>();
                    foreach (EventNode n in current)
                    {
                        string v;
                        if (n.Attributes.TryGetValue(step.Attribute, out v)) values.Add(v);
                    }
                    return values;
                }
                var next = new List<EventNode>();
                foreach (EventNode n in current)
                {
                    foreach (EventNode child in n.Children)
                    {
                        if (step.Element != "*" && child.Name != step.Element) continue;
                        bool kept = true;
                        foreach (Expr p in step.Predicates)
                        {
                            if (!Test(p, child, nowUtc)) { kept = false; break; }
                        }
                        if (kept) next.Add(child);
                    }
                }
                current = next;
            }
            var found = new List<string>();
            foreach (EventNode n in current) found.Add(n.Value);
            return found;
        }

        private static bool Test(Expr e, EventNode node, DateTime nowUtc)
        {
            switch (e.Kind)
            {
                case "Or": return Test(e.Left, node, nowUtc) || Test(e.Right, node, nowUtc);
                case "And": return Test(e.Left, node, nowUtc) && Test(e.Right, node, nowUtc);
                case "Not": return !Test(e.Left, node, nowUtc);
            }
            var values = new List<string>();
            foreach (string v in Select(e.Path, node, nowUtc))
            {
                if (e.Operand == "Band")
                {
                    ulong bits = v.StartsWith("0x", StringComparison.Ordinal) ? Convert.ToUInt64(v.Substring(2), 16) : ulong.Parse(v, CultureInfo.InvariantCulture);
                    if ((bits & (ulong)e.Mask) != 0) values.Add("true");
                }
                else if (e.Operand == "TimeDiff")
                {
                    DateTime t = DateTime.Parse(v, CultureInfo.InvariantCulture, DateTimeStyles.AdjustToUniversal | DateTimeStyles.AssumeUniversal);
                    values.Add(((long)(nowUtc - t).TotalMilliseconds).ToString(CultureInfo.InvariantCulture));
                }
                else values.Add(v);
            }
            if (e.Kind == "Test") return values.Count > 0;
            foreach (string v in values)
            {
                int? order = Compare(v, e.Literal);
                if (order == null) continue;
                int o = order.Value;
                switch (e.Op)
                {
                    case "=": if (o == 0) return true; break;
                    case "!=": if (o != 0) return true; break;
                    case "<": if (o < 0) return true; break;
                    case ">": if (o > 0) return true; break;
                    case "<=": if (o <= 0) return true; break;
                    case ">=": if (o >= 0) return true; break;
                }
            }
            return false;
        }

        // Times as times, numbers as numbers, else text without regard to case.
        private static int? Compare(string value, object literal)
        {
            var styles = DateTimeStyles.AdjustToUniversal | DateTimeStyles.AssumeUniversal;
            DateTime a, b;
            if (literal is string && Regex.IsMatch(value, @"^\d{4}-") &&
                DateTime.TryParse(value, CultureInfo.InvariantCulture, styles, out a) &&
                DateTime.TryParse((string)literal, CultureInfo.InvariantCulture, styles, out b))
            {
                return a.CompareTo(b);
            }
            if (literal is double)
            {
                double n;
                if (value.StartsWith("0x", StringComparison.Ordinal)) n = Convert.ToUInt64(value.Substring(2), 16);
                else if (!double.TryParse(value, NumberStyles.Float, CultureInfo.InvariantCulture, out n)) return null;
                return n.CompareTo((double)literal);
            }
            return string.Compare(value, (string)literal, StringComparison.OrdinalIgnoreCase);
        }
    }

    // ---- ConvertTo-Json of Windows PowerShell 5.1 --------------------------------------------

    // What reaches ConvertTo-Json that Windows PowerShell 5.1 writes otherwise than PowerShell 7:
    // a wrapped .NET object (a string, a number, an array...) with members beyond its own, note
    // properties or the extended members of its type, which 5.1 writes as an object {"value":...}
    // with those members (an array that came through New-Object carries 5.1's extended Count); and
    // a date, which 5.1 writes as "\/Date(milliseconds)\/".
    public static class Json51
    {
        public static List<string> Check(object value, int depth)
        {
            var problems = new List<string>();
            Walk(value, depth, "", problems);
            return problems;
        }

        private static void Walk(object value, int depth, string where, List<string> problems)
        {
            if (value == null) return;
            var pso = value as PSObject;
            object baseObject = pso != null ? pso.BaseObject : value;
            string at = where.Length == 0 ? "the value" : where;
            if (pso != null && baseObject is PSCustomObject)
            {
                if (depth < 0) return;
                foreach (PSPropertyInfo p in pso.Properties)
                {
                    object v;
                    try { v = p.Value; } catch (GetValueException) { continue; }
                    Walk(v, depth - 1, where + "." + p.Name, problems);
                }
                return;
            }
            if (pso != null)
            {
                var extended = new List<string>();
                foreach (PSPropertyInfo p in pso.Properties)
                {
                    if (p.MemberType != PSMemberTypes.Property) extended.Add(p.Name);
                }
                if (baseObject is Array) extended.Add("Count");
                if (extended.Count > 0)
                {
                    problems.Add(string.Format(CultureInfo.InvariantCulture,
                        "{0}: a {1} carrying {2}, which Windows PowerShell 5.1 writes as an object {{\"value\":...}}",
                        at, baseObject.GetType().Name, string.Join(", ", extended)));
                }
            }
            if (baseObject is DateTime || baseObject is DateTimeOffset)
            {
                problems.Add(at + ": a date, which Windows PowerShell 5.1 writes as \"\\/Date(milliseconds)\\/\"");
                return;
            }
            if (baseObject is string || baseObject.GetType().IsPrimitive || baseObject.GetType().IsEnum || baseObject is decimal) return;
            if (depth < 0) return;
            var dictionary = baseObject as IDictionary;
            if (dictionary != null)
            {
                foreach (DictionaryEntry entry in dictionary) Walk(entry.Value, depth - 1, where + "." + entry.Key, problems);
                return;
            }
            var items = baseObject as IEnumerable;
            if (items != null)
            {
                int i = 0;
                foreach (object item in items) Walk(item, depth - 1, where + "[" + (i++).ToString(CultureInfo.InvariantCulture) + "]", problems);
            }
        }
    }
}

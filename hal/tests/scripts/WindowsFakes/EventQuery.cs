// The XPath subset of the event log, for the Get-WinEvent stand-in (see Tokens.cs for how these
// files are compiled).
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Management.Automation;
using System.Text;
using System.Text.RegularExpressions;

namespace VelarinFakes
{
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

        private static readonly Regex NumberPattern = new Regex(@"\G(?:0x[0-9a-fA-F]+|\d+(?:\.\d+)?)");
        private static readonly Regex NamePattern = new Regex(@"\G[A-Za-z_][A-Za-z0-9_.-]*");
        private static readonly Regex OpPattern = new Regex(@"\G(?:!=|<=|>=|=|<|>|\(|\)|\[|\]|/|@|\*|,)");
        private static readonly string[] Comparisons = { "=", "!=", "<", ">", "<=", ">=" };

        // A Select or Suppress text; null when the event log refuses it.
        public static EventXPath Parse(string text)
        {
            List<Token> tokens = TokenStream.Split(text, NumberPattern, NamePattern, OpPattern, false);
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
                    if (!WindowsNames.Same((string)rule["Log"], logName)) continue;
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
}

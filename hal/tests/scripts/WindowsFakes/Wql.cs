// WQL as WMI reads it, for the CIM stand-ins (see Tokens.cs for how these files are compiled).
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Management.Automation;
using System.Text;
using System.Text.RegularExpressions;

namespace VelarinFakes
{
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

        // The query read against the classes of a namespace (class name to its property names);
        // null when WMI refuses it as invalid. An unknown class is left to the caller.
        public static WqlQuery Parse(string text, IDictionary classProperties)
        {
            List<Token> tokens = TokenStream.Split(text, NumberPattern, WordPattern, OpPattern, true);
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
                    if (WindowsNames.Same((string)entry.Key, query.ClassName))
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
            string found = WindowsNames.Find(known, name);
            if (found == null) throw new InvalidQueryException();
            return found;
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
}

program CallsFunctionName;
{ Inside a function, its name without arguments is its result, as a
  variable: passed to a var parameter, increased, read into. }
var
  k: integer;

procedure Add(var x: integer; amount: integer);
begin
  x := x + amount;
end;

function Grown(n: integer): integer;
begin
  Grown := n;
  Add(Grown, 5);
  inc(Grown);
  Add(Result, Grown);
end;

function Doubled: integer;
begin
  read(Doubled);
  Doubled := Doubled * 2;
end;

begin
  writeln(Grown(1));
  for k := 1 to 3 do
    write(Doubled, ' ');
  writeln;
end.
